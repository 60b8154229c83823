/*
 * Computes noise purely from coordinates and a seed, with no state between calls. Grid points are
 * hashed to values, valueNoise blends the four around a position, and fractalNoise adds finer
 * layers of that. Changing a constant here changes every picture that uses noise.
 */
#include "tools/asset_builder/seeded_random.h"

#include <cmath>

namespace zarkon {
namespace {

// Negative coordinates wrap to unsigned, which is well defined. The top 24 bits over 2^24 give 0
// <= value < 1.
double lattice(std::int64_t x, std::int64_t y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<double>(h >> 8) * (1.0 / 16777216.0);
}

double smooth(double t) { return t * t * (3.0 - 2.0 * t); }

}  // namespace

double valueNoise(double x, double y, std::uint32_t seed) {
    // floor, not truncation, keeps the fraction in 0..1 below zero: -0.25 lies in cell -1 at 0.75.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<std::int64_t>(fx);
    const auto iy = static_cast<std::int64_t>(fy);
    const double u = smooth(x - fx);
    const double v = smooth(y - fy);
    const double a = lattice(ix, iy, seed);
    const double b = lattice(ix + 1, iy, seed);
    const double c = lattice(ix, iy + 1, seed);
    const double d = lattice(ix + 1, iy + 1, seed);
    const double top = a + (b - a) * u;
    const double bottom = c + (d - c) * u;
    return top + (bottom - top) * v;
}

double fractalNoise(double x, double y, std::uint32_t seed, int octaves) {
    double sum = 0.0;
    double amplitude = 1.0;
    double total = 0.0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * valueNoise(x, y, seed + static_cast<std::uint32_t>(o) * 7919u);
        total += amplitude;
        amplitude *= 0.5;
        x *= 2.0;
        y *= 2.0;
    }
    // Dividing by the summed weights, 1.75 for three octaves, keeps the result in 0..1. octaves
    // must be at least 1.
    return sum / total;
}

}  // namespace zarkon

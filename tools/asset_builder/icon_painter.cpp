#include "tools/asset_builder/icon_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/file_writers/png_writer.h"
#include "tools/asset_builder/asset_error.h"

namespace zarkon {
namespace {

// The part of the sky the icon shows, in picture pixels, and how much it is
// darkened so that the ship stands out at 16x16.
constexpr int kSkyLeft = 190, kSkyTop = 0, kSkySide = 130;
constexpr double kSkyShade = 0.8;
constexpr int kShipHeading = 1;     // up and to the right
constexpr double kShipShare = 0.6;  // of the icon's side, rounded down to whole ship pixels
constexpr int kSamples = 4;         // per pixel and axis, for the sky and the corners

struct Colour {
    double r = 0, g = 0, b = 0;
};

Colour skyAt(const Picture& sky, double x, double y) {
    const int px = std::clamp(static_cast<int>(x), 0, sky.width - 1);
    const int py = std::clamp(static_cast<int>(y), 0, sky.height - 1);
    const Rgb c = sky.colours[sky.pixels[static_cast<std::size_t>(py) * sky.width + px]];
    return {double(c.r), double(c.g), double(c.b)};
}

// How much of the pixel lies inside the rounded square.
double coverage(int size, int x, int y) {
    const double radius = size / 6.0;
    int inside = 0;
    for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
            const double u = x + (sx + 0.5) / kSamples, v = y + (sy + 0.5) / kSamples;
            const double cx = std::clamp(u, radius, size - radius);
            const double cy = std::clamp(v, radius, size - radius);
            if ((u - cx) * (u - cx) + (v - cy) * (v - cy) <= radius * radius) ++inside;
        }
    return double(inside) / (kSamples * kSamples);
}

std::uint8_t byte(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

IconImage paintIcon(const Picture& sky, const SpritePack& sprites, const FixedColours& colours,
                    int size) {
    IconImage icon;
    icon.size = size;
    icon.rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
    const double step = double(kSkySide) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Colour sum;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Colour c = skyAt(sky, kSkyLeft + (x + (sx + 0.5) / kSamples) * step,
                                           kSkyTop + (y + (sy + 0.5) / kSamples) * step);
                    sum.r += c.r, sum.g += c.g, sum.b += c.b;
                }
            const double n = kSamples * kSamples;
            std::uint8_t* p = &icon.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = byte(sum.r / n * kSkyShade);
            p[1] = byte(sum.g / n * kSkyShade);
            p[2] = byte(sum.b / n * kSkyShade);
            p[3] = byte(255 * coverage(size, x, y));
        }

    // The ship in whole pixels, so that it stays as sharp as in the game.
    const auto& ship = sprites.shipImages[kShipHeading];
    const int scale = std::max(1, static_cast<int>(size * kShipShare / 9));
    const int left = static_cast<int>(size * 0.38) - 9 * scale / 2;
    const int top = static_cast<int>(size * 0.64) - 9 * scale / 2;
    for (int sy = 0; sy < 9; ++sy)
        for (int sx = 0; sx < 9; ++sx) {
            const std::uint8_t index = ship[sy * 9 + sx];
            if (index == 0 || index >= kFixedColourCount) continue;
            const Rgb c = colours.colour[index];
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) {
                    const int x = left + sx * scale + dx, y = top + sy * scale + dy;
                    if (x < 0 || y < 0 || x >= size || y >= size) continue;
                    std::uint8_t* p = &icon.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
                    p[0] = c.r, p[1] = c.g, p[2] = c.b;
                }
        }
    return icon;
}

std::vector<std::uint8_t> encodeIconPng(const IconImage& icon) {
    std::string error;
    auto bytes = encodePngRgba(icon.rgba.data(), icon.size, icon.size, error);
    if (bytes.empty())
        failAt("icon-" + std::to_string(icon.size) + ".png", 0, "cannot be encoded: " + error);
    return bytes;
}

}  // namespace zarkon

#include "gfx/palette.h"

#include <algorithm>
#include <cstddef>

namespace zarkon {

namespace {

constexpr int kFadeLevels = 32;  // levels 0..31; the full-strength palette is never shown
constexpr int kDacEntries = 256;

// A fade level of one component: k * v / 32, by multiply and shift.
std::uint8_t atLevel(int k, std::uint8_t v) { return static_cast<std::uint8_t>((k * v) >> 5); }

// Entries of a range that exist in the DAC and in the work palette.
std::int16_t entriesThatFit(std::int16_t count) {
    return static_cast<std::int16_t>(std::clamp<int>(count, 0, kDacEntries));
}

}  // namespace

PaletteFader::PaletteFader(FrameBufferKit& kit) : kit_(kit) {}

void PaletteFader::setPalette(const Palette& palette) {
    kit_.waitForRetrace();
    kit_.pc().setDacBlock(0, kDacEntries, palette.data());
}

void PaletteFader::setPaletteRange(std::int16_t first, std::int16_t count,
                                   const std::uint8_t* data) {
    kit_.waitForRetrace();
    // The DAC takes only its own 256 entries; the PC model drops the rest.
    if (count > 0) kit_.pc().setDacBlock(first, count, data);
}

void PaletteFader::fadeIn(const Palette& palette) {
    shown_ = palette;
    for (int k = 0; k < kFadeLevels; ++k) {
        for (std::size_t i = 0; i < palette.size(); ++i) workPalette_[i] = atLevel(k, palette[i]);
        setPalette(workPalette_);
    }
}

void PaletteFader::fadeOut() {
    for (int k = kFadeLevels - 1; k >= 0; --k) {
        for (std::size_t i = 0; i < shown_.size(); ++i) workPalette_[i] = atLevel(k, shown_[i]);
        setPalette(workPalette_);
    }
    shown_.fill(0);
}

void PaletteFader::blackOut() {
    workPalette_.fill(0);
    setPalette(workPalette_);
    shown_.fill(0);
}

void PaletteFader::fadeInRange(std::int16_t first, std::int16_t count, const std::uint8_t* data) {
    // The levels go into the start of the work palette, which holds 256 entries.
    const std::int16_t n = entriesThatFit(count);
    const auto bytes = static_cast<std::size_t>(n) * 3;
    for (int k = 0; k < kFadeLevels; ++k) {
        for (std::size_t i = 0; i < bytes; ++i) workPalette_[i] = atLevel(k, data[i]);
        setPaletteRange(first, n, workPalette_.data());
    }
}

void PaletteFader::fadeOutRange(std::int16_t first, std::int16_t count, const std::uint8_t* data) {
    const std::int16_t n = entriesThatFit(count);
    const auto bytes = static_cast<std::size_t>(n) * 3;
    for (int k = kFadeLevels - 1; k >= 0; --k) {
        for (std::size_t i = 0; i < bytes; ++i) workPalette_[i] = atLevel(k, data[i]);
        setPaletteRange(first, n, workPalette_.data());
    }
}

void PaletteFader::rotatePaletteDown(std::int16_t first, std::int16_t count, std::uint8_t* data) {
    if (count > 1) std::rotate(data, data + 3, data + static_cast<std::ptrdiff_t>(count) * 3);
    setPaletteRange(first, count, data);
}

void PaletteFader::rotatePaletteUp(std::int16_t first, std::int16_t count, std::uint8_t* data) {
    if (count > 1) {
        std::uint8_t* end = data + static_cast<std::ptrdiff_t>(count) * 3;
        std::rotate(data, end - 3, end);
    }
    setPaletteRange(first, count, data);
}

}  // namespace zarkon

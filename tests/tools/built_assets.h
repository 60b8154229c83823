// The game's data files built once from the real assets/ for the tests that
// look at them.
#pragma once

#include <cmath>

#include "tools/asset_builder/game_files.h"

namespace zarkon::testing {

inline const BuiltAssets& builtAssets() {
    static const BuiltAssets built =
        buildAssets(std::filesystem::path(ZARKON_SOURCE_DIR) / "assets");
    return built;
}

// Relative luminance of a colour as the game shows it (6-bit DAC values).
inline double luminance(const Rgb& c) {
    auto channel = [](std::uint8_t v) {
        const int dac = v >> 2;
        const double s = ((dac << 2) | (dac >> 4)) / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

inline double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace zarkon::testing

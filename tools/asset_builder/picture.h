// A picture as the builder holds it before it becomes a GIF: palette indices,
// row-major, and a 256-entry colour table of 8-bit components.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zarkon {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

using ColourTable = std::array<Rgb, 256>;

struct Picture {
    int width = 320;
    int height = 200;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(320 * 200, 0);
    ColourTable colours{};
};

}  // namespace zarkon

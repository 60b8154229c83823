// Reduces a painted picture (8-bit RGB per pixel) to a few colours by median
// cut, and maps every pixel to its nearest colour. Sorting and ties are fixed,
// so the result is the same on every build.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/asset_builder/picture.h"

namespace zarkon {

struct QuantizedPicture {
    std::vector<Rgb> colours;          // at most the number asked for
    std::vector<std::uint8_t> pixels;  // indices into colours
};

QuantizedPicture quantizeColours(const std::vector<Rgb>& pixels, int colourCount);

}  // namespace zarkon

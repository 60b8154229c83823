// The game's icon, painted from its own art: the ship turned towards the
// ringed giant, on a square of that picture's sky with rounded corners. One
// image for each size a desktop asks for.
#pragma once

#include <cstdint>
#include <vector>

#include "session/sprite_pack.h"
#include "tools/asset_builder/fixed_colours.h"
#include "tools/asset_builder/picture.h"

namespace zarkon {

inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

struct IconImage {
    int size = 0;
    std::vector<std::uint8_t> rgba;  // size x size, row-major, 8-bit straight alpha
};

IconImage paintIcon(const Picture& sky, const SpritePack& sprites, const FixedColours& colours,
                    int size);

// A PNG file of the icon, the same bytes on every build.
std::vector<std::uint8_t> encodeIconPng(const IconImage& icon);

}  // namespace zarkon

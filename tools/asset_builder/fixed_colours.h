// The colours 0..63 that every picture shares: the texts, panel, bars and
// bolts the game draws by index, and the sprite colours. Kept in
// assets/palette.txt as "index rrggbb name".
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tools/asset_builder/picture.h"

namespace zarkon {

inline constexpr int kFixedColourCount = 64;    // 0..63
inline constexpr int kFirstPictureColour = 64;  // 64..255 are each picture's own

struct FixedColours {
    std::array<Rgb, kFixedColourCount> colour{};
    std::array<std::string, kFixedColourCount> name{};
};

FixedColours parseFixedColours(std::string_view source, const std::string& sourceName);

// "rrggbb" as written in the asset sources; false when it is not one.
bool parseHexColour(std::string_view text, Rgb& colour);

}  // namespace zarkon

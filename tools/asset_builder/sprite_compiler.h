// The sprite compiler: the game's images drawn as text, one character per
// pixel, with a legend that gives each character its palette index.
//
// The legend (one entry a line):      The drawings:
//   .  0   transparent                  sprite shipImages 0
//   W  5   hull, light                  ....W....
//                                       ...        (exactly the image's rows)
//
// Every image of the pack is drawn once; its size is fixed by its name.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/sprite_pack.h"

namespace zarkon {

struct SpriteLegend {
    std::array<std::optional<std::uint8_t>, 256> indexOf{};  // by character
};

SpriteLegend parseSpriteLegend(std::string_view source, const std::string& sourceName);

struct SpriteSource {
    std::string name;
    std::string text;
};

SpritePack compileSprites(const SpriteLegend& legend, const std::vector<SpriteSource>& sources);

}  // namespace zarkon

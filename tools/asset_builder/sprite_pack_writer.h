// zarkon.dat: every pixel one 16-bit little-endian word (the palette index as
// the low byte, 0 as the high byte), in six sections of which A, B and D
// interleave their images pixel by pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "session/sprite_pack.h"

namespace zarkon {

std::vector<std::uint8_t> encodeSpritePack(const SpritePack& pack);

}  // namespace zarkon

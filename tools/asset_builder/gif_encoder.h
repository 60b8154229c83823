// The GIF writer for the game's pictures. It writes exactly the layout the
// game's loader reads: "GIF89a", a 256-entry global colour table, no
// extension blocks, one image at (0, 0) that is neither interlaced nor has a
// local table, LZW with minimum code size 8, sub-blocks of up to 255 bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tools/asset_builder/picture.h"

namespace zarkon {

inline constexpr int kLzwMinimumCodeSize = 8;

// The LZW code stream of the pixels (8-bit values), packed LSB first, before
// it is cut into sub-blocks. Starts with a clear code, ends with the end code.
std::vector<std::uint8_t> lzwCompress(std::span<const std::uint8_t> pixels);

// The whole file.
std::vector<std::uint8_t> encodeGif(const Picture& picture);

}  // namespace zarkon

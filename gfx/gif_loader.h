// The GIF picture loader: decodes one picture into a ScreenBuffer (pixels in
// stream order from byte 0, never more than 64000) and its colour table into
// a Palette (components shifted right by 2).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "gfx/screen_buffer.h"

namespace zarkon {

class GameDirectory;

// The largest picture file read: a 320x200 picture is some 64 KiB even
// stored without compression, so anything past this is not a picture.
inline constexpr std::size_t kPictureFileLimit = 1024 * 1024;

// 1 on success, 0 on failure. destination, palette, widthOut and heightOut
// may each be null. A picture whose data ends before its last pixel is
// still shown as far as it goes; then `cutShort` (when given) is set.
int loadGif(std::span<const std::uint8_t> file, ScreenBuffer* destination, Palette* palette,
            std::int16_t* widthOut = nullptr, std::int16_t* heightOut = nullptr,
            bool* cutShort = nullptr);

// The same for a file of the game directory; a missing file gives 0 and
// leaves destination and palette untouched, and so does one that cannot be
// read or used, with a line on standard error.
int loadGif(const GameDirectory& files, std::string_view fileName, ScreenBuffer* destination,
            Palette* palette, std::int16_t* widthOut = nullptr, std::int16_t* heightOut = nullptr);

}  // namespace zarkon

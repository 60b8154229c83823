// The frame round the full-screen pages (help, high scores).
#pragma once

#include <cstdint>

#include <string_view>

#include "gfx/screen_buffer.h"
#include "session/machine.h"

namespace zarkon {

inline constexpr std::int16_t kPageFrameColour = 12;

void drawPageFrame(ScreenBuffer& buffer);

// How the help and high-score pages open: fade out, a black page, the title
// in the title font and colour 2 at (x, y), and the frame.
void openFramedPage(Machine& m, std::int16_t x, std::int16_t y, std::string_view title);

}  // namespace zarkon

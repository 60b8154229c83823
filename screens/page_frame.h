// The frame round the full-screen pages (help, high scores).
#pragma once

#include <cstdint>

#include "gfx/screen_buffer.h"

namespace zarkon {

inline constexpr std::int16_t kPageFrameColour = 12;

void drawPageFrame(ScreenBuffer& buffer);

}  // namespace zarkon

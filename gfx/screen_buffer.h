// The two shared picture types: a 320x200 surface of palette indices and a
// 256-entry palette of 6-bit DAC components.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/pc.h"

namespace zarkon {

inline constexpr int kScreenWidth = kDisplayWidth;
inline constexpr int kScreenHeight = kDisplayHeight;
inline constexpr int kScreenBytes = kScreenWidth * kScreenHeight;

using ScreenBuffer = std::array<std::uint8_t, kScreenBytes>;  // row-major, 320 bytes a row
using Palette = std::array<std::uint8_t, 768>;                // entry i at 3i..3i+2, each 0..63

// A sprite carries no size: every user passes the fixed size of its image.
using Sprite = const std::uint8_t*;

}  // namespace zarkon

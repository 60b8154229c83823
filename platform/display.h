// What the monitor shows of mode 13h: 320x200 pixels of video memory, each
// an index into the DAC's 256 colours of 6 bits a channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarkon {

inline constexpr int kDisplayWidth = 320;
inline constexpr int kDisplayHeight = 200;
inline constexpr std::size_t kDisplayPixels =
    static_cast<std::size_t>(kDisplayWidth) * kDisplayHeight;

// A 6-bit DAC value as 8 bits: repeating the top bits below them spreads
// 0..63 evenly over 0..255. Bits above the DAC's six are not shown.
constexpr std::uint8_t dacTo8Bits(std::uint8_t v) {
    v &= 0x3F;
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

// 320x200 RGB, 3 bytes a pixel, of what video memory shows through the DAC.
std::vector<std::uint8_t> displayToRgb(const std::uint8_t* videoMemory, const std::uint8_t* dac);
// The same into `rgba`, kDisplayPixels * 4 bytes, each pixel opaque.
void displayToRgba(const std::uint8_t* videoMemory, const std::uint8_t* dac, std::uint8_t* rgba);

}  // namespace zarkon

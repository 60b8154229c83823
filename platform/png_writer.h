// Screenshots: the display as the player sees it, written as a PNG file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zarkon {

// 320x200 RGB of what video memory shows through the DAC; each 6-bit DAC
// value v becomes (v << 2) | (v >> 4).
std::vector<std::uint8_t> displayToRgb(const std::uint8_t* videoMemory, const std::uint8_t* dac);

// Writes an 8-bit RGB PNG. False (with a message in `error`) on failure.
bool writePng(const std::filesystem::path& path, const std::uint8_t* rgb, int width, int height,
              std::string& error);

}  // namespace zarkon

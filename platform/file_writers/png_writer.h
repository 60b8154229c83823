// Screenshots: the display as the player sees it, written as a PNG file; and
// the game's icons, kept as PNG files with transparent corners.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zarkon {

// Writes an 8-bit RGB PNG. False (with a message in `error`) on failure.
bool writePng(const std::filesystem::path& path, const std::uint8_t* rgb, int width, int height,
              std::string& error);

// An 8-bit RGB PNG in memory. Empty (with a message in `error`) on failure.
std::vector<std::uint8_t> encodePngRgb(const std::uint8_t* rgb, int width, int height,
                                       std::string& error);

// An 8-bit RGBA PNG (straight alpha) in memory, the same bytes for the same
// pixels. Empty (with a message in `error`) on failure.
std::vector<std::uint8_t> encodePngRgba(const std::uint8_t* rgba, int width, int height,
                                        std::string& error);

}  // namespace zarkon

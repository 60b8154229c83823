// Screenshots: the display as the player sees it, written as a PNG file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zarkon {

// Writes an 8-bit RGB PNG. False (with a message in `error`) on failure.
bool writePng(const std::filesystem::path& path, const std::uint8_t* rgb, int width, int height,
              std::string& error);

}  // namespace zarkon

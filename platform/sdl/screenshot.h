// F12: what the display shows, as zarkon-0001.png, zarkon-0002.png, ... in
// the game directory. An existing shot is never overwritten, and a new one
// sorts after all the others.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace zarkon {

// zarkon-NNNN.png numbered one past the highest shot in `dir` (0001 in a
// directory without shots); when that is zarkon-99999.png, the lowest number
// free; empty only when every number is taken.
std::filesystem::path nextScreenshotPath(const std::filesystem::path& dir);

// Writes the 320x200 display as RGB. False, with a message in `error`, when
// it could not be written.
bool saveScreenshot(const std::filesystem::path& dir, const std::uint8_t* videoMemory,
                    const std::uint8_t* dac, std::filesystem::path& written, std::string& error);

}  // namespace zarkon

// Screenshots: the display as the player sees it, written as a PNG file; and
// the game's icons, kept as PNG files with transparent corners.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zarkon {

// Writes an 8-bit RGB PNG (the icons; screenshots are palette files). False (with a message in
// `error`) on failure.
bool writePng(const std::filesystem::path& path, const std::uint8_t* rgb, int width, int height,
              std::string& error);

// An 8-bit palette PNG: `pixels` are indices into `palette` (`colours`
// entries of 3 bytes, RGB). A mode 13h frame is one, and so it is written in
// a fifth of the time an RGB file takes, and smaller. False (with a message
// in `error`) on failure.
bool writeIndexedPng(const std::filesystem::path& path, const std::uint8_t* pixels,
                     const std::uint8_t* palette, int colours, int width, int height,
                     std::string& error);

// The same in memory. Empty (with a message in `error`) on failure.
std::vector<std::uint8_t> encodePngIndexed(const std::uint8_t* pixels, const std::uint8_t* palette,
                                           int colours, int width, int height, std::string& error);

// An 8-bit RGB PNG in memory. Empty (with a message in `error`) on failure.
std::vector<std::uint8_t> encodePngRgb(const std::uint8_t* rgb, int width, int height,
                                       std::string& error);

// An 8-bit RGBA PNG (straight alpha) in memory, the same bytes for the same
// pixels. Empty (with a message in `error`) on failure.
std::vector<std::uint8_t> encodePngRgba(const std::uint8_t* rgba, int width, int height,
                                        std::string& error);

}  // namespace zarkon

// Small PNG pictures read into memory (the window icon). Beside the writer,
// so that libpng stays in one library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace zarkon {

// The picture as RGBA, 4 bytes a pixel, row by row. False for a missing,
// broken or not plain file, and for one larger than `largestSide` either way.
bool readPngRgba(const std::filesystem::path& path, int largestSide, int& width, int& height,
                 std::vector<std::uint8_t>& rgba);

}  // namespace zarkon

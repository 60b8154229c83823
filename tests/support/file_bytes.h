// Whole files as bytes, for tests that put a file in place or look at what
// the game wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace zarkon::testing {

using Bytes = std::vector<std::uint8_t>;

inline void writeBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Nothing when the file cannot be opened.
inline std::optional<Bytes> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Empty when the file cannot be opened.
inline Bytes fileBytes(const std::filesystem::path& file) {
    return readBytes(file).value_or(Bytes{});
}

}  // namespace zarkon::testing

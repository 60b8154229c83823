// The game's font format: a 1288-byte header of metrics and per-character
// tables, then the glyph bitmaps (each row ceil(width / 8) bytes, bit 0 the
// leftmost pixel, every row starting on a fresh byte).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zarkon {

inline constexpr std::size_t kFontFileHeaderBytes = 1288;
inline constexpr std::size_t kFontFileBitmapLimit = 4096;

struct FontFile {
    bool capitalsOnly = false;
    std::uint8_t spaceWidth = 0;
    std::uint8_t lineHeight = 0;
    std::uint8_t charGap = 0;
    std::array<std::uint8_t, 256> glyphWidth{};
    std::array<std::uint8_t, 256> glyphHeight{};
    std::array<std::int8_t, 256> glyphAscent{};
    std::array<std::uint16_t, 256> glyphOffset{};
    std::vector<std::uint8_t> bitmap;  // bitmapSize bytes

    int rowBytes(int code) const { return (glyphWidth[code] + 7) / 8; }
    bool inked(int code, int column, int row) const;
};

std::vector<std::uint8_t> serializeFontFile(const FontFile& font);

// Reads a font file back. Refuses (false, with a message) a file that is
// short, whose bitmap is larger than the game's 4096-byte slot, or whose
// glyphs reach past the bitmap.
bool parseFontFile(std::span<const std::uint8_t> bytes, FontFile& font, std::string& error);

}  // namespace zarkon

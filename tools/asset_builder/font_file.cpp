/*
 * Writes a FontFile as bytes, header first and bitmap behind it, reads such bytes back, and tells
 * whether one pixel of a glyph has ink. Reading checks the sizes before it copies the bitmap, then
 * each glyph's extent.
 */
#include "tools/asset_builder/font_file.h"

#include <algorithm>

namespace zarkon {

// Column 10 is bit 2 of the row's second byte. A position past the end of the bitmap counts as no
// ink.
bool FontFile::inked(int code, int column, int row) const {
    const std::size_t at = glyphOffset[code] + static_cast<std::size_t>(row) * rowBytes(code) +
                           static_cast<std::size_t>(column / 8);
    return at < bitmap.size() && ((bitmap[at] >> (column % 8)) & 1) != 0;
}

std::vector<std::uint8_t> serializeFontFile(const FontFile& font) {
    // The builder makes fonts that fit the game's slot (font_compiler.cpp).
    std::vector<std::uint8_t> out(kFontHeaderBytes + font.bitmap.size(), 0);
    writeFontHeader(font, static_cast<std::uint16_t>(font.bitmap.size()), out);
    std::copy(font.bitmap.begin(), font.bitmap.end(), out.begin() + kFontHeaderBytes);
    return out;
}

bool parseFontFile(std::span<const std::uint8_t> bytes, FontFile& font, std::string& error) {
    if (bytes.size() < kFontHeaderBytes) {
        error = "font file of " + std::to_string(bytes.size()) + " bytes is shorter than its " +
                std::to_string(kFontHeaderBytes) + "-byte header";
        return false;
    }
    // Filled apart from the caller's font, which stays as it was when a check fails.
    FontFile result;
    static_cast<FontMetrics&>(result) = readFontHeader(bytes);
    const std::size_t bitmapSize = fontBitmapSize(bytes);
    if (bitmapSize > kFontBitmapBytes) {
        error = "font bitmap of " + std::to_string(bitmapSize) + " bytes is larger than " +
                std::to_string(kFontBitmapBytes);
        return false;
    }
    // Bytes after the bitmap are accepted and ignored.
    if (bytes.size() < kFontHeaderBytes + bitmapSize) {
        error = "font file ends inside its bitmap";
        return false;
    }
    result.bitmap.assign(
        bytes.begin() + kFontHeaderBytes,
        bytes.begin() + static_cast<std::ptrdiff_t>(kFontHeaderBytes + bitmapSize));
    for (int c = 0; c < 256; ++c) {
        // Width 0 marks a code without a glyph, so its offset and height are not checked.
        if (result.glyphWidth[c] == 0) continue;
        const std::size_t end =
            result.glyphOffset[c] +
            static_cast<std::size_t>(result.rowBytes(c)) * result.glyphHeight[c];
        if (result.glyphHeight[c] == 0 || end > bitmapSize) {
            error = "glyph " + std::to_string(c) + " lies outside the bitmap";
            return false;
        }
    }
    font = std::move(result);
    return true;
}

}  // namespace zarkon

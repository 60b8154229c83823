/*
 * Converts a FontFile to and from the flat bytes of a font file and tells whether a given glyph
 * pixel is ink. Writer and reader go through one set of offsets, so a layout change made there
 * reaches both. Both split 16-bit values by hand, low byte first, so the host's byte order has no
 * effect. The checks sit in the reader; the writer takes the font as it is.
 */
#include "tools/asset_builder/font_file.h"

namespace zarkon {
namespace {

// Bytes 0 and 1 are left zero by the writer and not looked at by the reader. The tables follow
// without gaps: 6 + 256 = 262, then 518 and 774; the offsets take two bytes per character, so 774
// + 512 = 1286, and the two size bytes end the header at 1288.
constexpr std::size_t kFlagsAt = 2;
constexpr std::size_t kSpaceWidthAt = 3;
constexpr std::size_t kLineHeightAt = 4;
constexpr std::size_t kCharGapAt = 5;
constexpr std::size_t kWidthsAt = 6;
constexpr std::size_t kHeightsAt = 262;
constexpr std::size_t kAscentsAt = 518;
constexpr std::size_t kOffsetsAt = 774;
constexpr std::size_t kBitmapSizeAt = 1286;

}  // namespace

// The code must be 0..255. Column and row are not compared with the glyph's size: a column beyond
// the width reads padding or the next row. For a glyph 10 wide, rows take 2 bytes, so column 9 of
// row 3 is bit 1 of byte offset + 7.
bool FontFile::inked(int code, int column, int row) const {
    const std::size_t at = glyphOffset[code] + static_cast<std::size_t>(row) * rowBytes(code) +
                           static_cast<std::size_t>(column / 8);
    return at < bitmap.size() && ((bitmap[at] >> (column % 8)) & 1) != 0;
}

std::vector<std::uint8_t> serializeFontFile(const FontFile& font) {
    std::vector<std::uint8_t> out(kFontFileHeaderBytes, 0);
    out[kFlagsAt] = font.capitalsOnly ? 1 : 0;
    out[kSpaceWidthAt] = font.spaceWidth;
    out[kLineHeightAt] = font.lineHeight;
    out[kCharGapAt] = font.charGap;
    for (int c = 0; c < 256; ++c) {
        out[kWidthsAt + c] = font.glyphWidth[c];
        out[kHeightsAt + c] = font.glyphHeight[c];
        // A negative ascent is stored as two's complement: -2 becomes 254, which the reader's cast
        // to int8_t turns back into -2.
        out[kAscentsAt + c] = static_cast<std::uint8_t>(font.glyphAscent[c]);
        out[kOffsetsAt + 2 * c] = static_cast<std::uint8_t>(font.glyphOffset[c] & 0xFF);
        out[kOffsetsAt + 2 * c + 1] = static_cast<std::uint8_t>(font.glyphOffset[c] >> 8);
    }
    const std::size_t size = font.bitmap.size();
    out[kBitmapSizeAt] = static_cast<std::uint8_t>(size & 0xFF);
    out[kBitmapSizeAt + 1] = static_cast<std::uint8_t>((size >> 8) & 0xFF);
    out.insert(out.end(), font.bitmap.begin(), font.bitmap.end());
    return out;
}

bool parseFontFile(std::span<const std::uint8_t> bytes, FontFile& font, std::string& error) {
    // Has to come first: the fixed indexes used below all lie under 1288 and are not checked
    // again.
    if (bytes.size() < kFontFileHeaderBytes) {
        error = "font file of " + std::to_string(bytes.size()) + " bytes is shorter than its " +
                std::to_string(kFontFileHeaderBytes) + "-byte header";
        return false;
    }
    FontFile result;
    result.capitalsOnly = (bytes[kFlagsAt] & 1) != 0;
    result.spaceWidth = bytes[kSpaceWidthAt];
    result.lineHeight = bytes[kLineHeightAt];
    result.charGap = bytes[kCharGapAt];
    for (int c = 0; c < 256; ++c) {
        result.glyphWidth[c] = bytes[kWidthsAt + c];
        result.glyphHeight[c] = bytes[kHeightsAt + c];
        result.glyphAscent[c] = static_cast<std::int8_t>(bytes[kAscentsAt + c]);
        result.glyphOffset[c] = static_cast<std::uint16_t>(bytes[kOffsetsAt + 2 * c] |
                                                           (bytes[kOffsetsAt + 2 * c + 1] << 8));
    }
    const std::size_t bitmapSize = bytes[kBitmapSizeAt] | (bytes[kBitmapSizeAt + 1] << 8);
    if (bitmapSize > kFontFileBitmapLimit) {
        error = "font bitmap of " + std::to_string(bitmapSize) + " bytes is larger than " +
                std::to_string(kFontFileBitmapLimit);
        return false;
    }
    // Bytes after the bitmap are accepted and ignored.
    if (bytes.size() < kFontFileHeaderBytes + bitmapSize) {
        error = "font file ends inside its bitmap";
        return false;
    }
    result.bitmap.assign(
        bytes.begin() + kFontFileHeaderBytes,
        bytes.begin() + static_cast<std::ptrdiff_t>(kFontFileHeaderBytes + bitmapSize));
    for (int c = 0; c < 256; ++c) {
        // Width 0 marks a character without a glyph; its height and offset may hold anything.
        if (result.glyphWidth[c] == 0) continue;
        const std::size_t end =
            result.glyphOffset[c] +
            static_cast<std::size_t>(result.rowBytes(c)) * result.glyphHeight[c];
        // A glyph 10 wide and 8 high at offset 100 ends at 100 + 2 * 8 = 116, which a bitmap of
        // exactly 116 bytes still holds.
        if (result.glyphHeight[c] == 0 || end > bitmapSize) {
            error = "glyph " + std::to_string(c) + " lies outside the bitmap";
            return false;
        }
    }
    // Assigned after the last check, so a refused file leaves the caller's font as it was.
    font = std::move(result);
    return true;
}

}  // namespace zarkon

// The FontFile format of 1.zkn and 2.zkn, written down once for the text
// renderer that reads it and the asset builder that writes it. A 1288-byte
// header, words little-endian:
//
//   offset  size  field
//        0     2  not read
//        2     1  flags: bit 0 capitals only (a-z drawn with A-Z's glyphs)
//        3     1  spaceWidth
//        4     1  lineHeight
//        5     1  charGap
//        6   256  glyphWidth[256], 0 for a code without a glyph
//      262   256  glyphHeight[256]
//      518   256  glyphAscent[256], signed: rows at or above the baseline
//      774   512  glyphOffset[256], words: where a glyph's rows start in the bitmap
//     1286     2  bitmapSize, the bytes of bitmap that follow the header
//
// then the glyph bitmaps: each glyph glyphHeight rows of ceil(glyphWidth / 8)
// bytes, top row first, bit 0 the leftmost pixel, every row on a fresh byte.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zarkon {

inline constexpr std::size_t kFontHeaderBytes = 1288;
// The game's one resident bitmap area: no font's bitmap may be larger.
inline constexpr std::size_t kFontBitmapBytes = 4096;

namespace font_layout {
inline constexpr std::size_t kFlagsAt = 2;
inline constexpr std::size_t kSpaceWidthAt = 3;
inline constexpr std::size_t kLineHeightAt = 4;
inline constexpr std::size_t kCharGapAt = 5;
inline constexpr std::size_t kGlyphWidthAt = 6;
inline constexpr std::size_t kGlyphHeightAt = 262;
inline constexpr std::size_t kGlyphAscentAt = 518;
inline constexpr std::size_t kGlyphOffsetAt = 774;
inline constexpr std::size_t kBitmapSizeAt = 1286;
inline constexpr std::uint8_t kCapitalsOnlyFlag = 0x01;
}  // namespace font_layout

// A font's header as the game uses it: everything but the bitmap's size.
struct FontMetrics {
    bool capitalsOnly = false;
    std::uint8_t spaceWidth = 0;
    std::uint8_t lineHeight = 0;
    std::uint8_t charGap = 0;
    std::array<std::uint8_t, 256> glyphWidth{};
    std::array<std::uint8_t, 256> glyphHeight{};
    std::array<std::int8_t, 256> glyphAscent{};
    std::array<std::uint16_t, 256> glyphOffset{};
};

// The bytes of each row of a glyph this wide.
constexpr int glyphRowBytes(int width) { return (width + 7) / 8; }

// `header` holds at least kFontHeaderBytes.
inline std::uint16_t fontBitmapSize(std::span<const std::uint8_t> header) {
    using namespace font_layout;
    return static_cast<std::uint16_t>(header[kBitmapSizeAt] | (header[kBitmapSizeAt + 1] << 8));
}

// `header` holds at least kFontHeaderBytes.
inline FontMetrics readFontHeader(std::span<const std::uint8_t> header) {
    using namespace font_layout;
    FontMetrics m;
    m.capitalsOnly = (header[kFlagsAt] & kCapitalsOnlyFlag) != 0;
    m.spaceWidth = header[kSpaceWidthAt];
    m.lineHeight = header[kLineHeightAt];
    m.charGap = header[kCharGapAt];
    for (std::size_t c = 0; c < 256; ++c) {
        m.glyphWidth[c] = header[kGlyphWidthAt + c];
        m.glyphHeight[c] = header[kGlyphHeightAt + c];
        m.glyphAscent[c] = static_cast<std::int8_t>(header[kGlyphAscentAt + c]);
        m.glyphOffset[c] = static_cast<std::uint16_t>(header[kGlyphOffsetAt + 2 * c] |
                                                      (header[kGlyphOffsetAt + 2 * c + 1] << 8));
    }
    return m;
}

// Fills the first kFontHeaderBytes of `header`; the two bytes at 0 are 0.
inline void writeFontHeader(const FontMetrics& m, std::uint16_t bitmapSize,
                            std::span<std::uint8_t> header) {
    using namespace font_layout;
    std::fill_n(header.begin(), kFontHeaderBytes, std::uint8_t{0});
    header[kFlagsAt] = m.capitalsOnly ? kCapitalsOnlyFlag : 0;
    header[kSpaceWidthAt] = m.spaceWidth;
    header[kLineHeightAt] = m.lineHeight;
    header[kCharGapAt] = m.charGap;
    for (std::size_t c = 0; c < 256; ++c) {
        header[kGlyphWidthAt + c] = m.glyphWidth[c];
        header[kGlyphHeightAt + c] = m.glyphHeight[c];
        header[kGlyphAscentAt + c] = static_cast<std::uint8_t>(m.glyphAscent[c]);
        header[kGlyphOffsetAt + 2 * c] = static_cast<std::uint8_t>(m.glyphOffset[c] & 0xFF);
        header[kGlyphOffsetAt + 2 * c + 1] = static_cast<std::uint8_t>(m.glyphOffset[c] >> 8);
    }
    header[kBitmapSizeAt] = static_cast<std::uint8_t>(bitmapSize & 0xFF);
    header[kBitmapSizeAt + 1] = static_cast<std::uint8_t>(bitmapSize >> 8);
}

}  // namespace zarkon

#include "gfx/text_renderer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "platform/game_files/game_directory.h"
#include "platform/game_files/messages.h"

namespace zarkon {

namespace {

constexpr std::int16_t kLineFeed = 10;
constexpr std::int16_t kCarriageReturn = 13;
constexpr std::int16_t kSpace = 32;
constexpr std::int16_t kFirstGlyph = 33;
constexpr std::int16_t kLastGlyph = 255;
constexpr std::int16_t kLastColumn = 319;
constexpr std::int16_t kLastRow = 199;

std::int16_t clampStyle(std::int16_t n) { return std::clamp<std::int16_t>(n, 1, 10); }

std::int16_t add16(std::int16_t a, int b) { return static_cast<std::int16_t>(a + b); }

}  // namespace

TextRenderer::TextRenderer(FrameBufferKit& kit) : kit_(kit) {}

int TextRenderer::loadFont(std::span<const std::uint8_t> fileBytes) {
    // The header and the bitmap must both be there and the bitmap must fit
    // the resident slot; otherwise the font in use stays.
    if (fileBytes.size() < kFontHeaderBytes) return 0;
    const std::uint16_t bitmapSize = fontBitmapSize(fileBytes);
    if (bitmapSize > kFontBitmapBytes || bitmapSize > fileBytes.size() - kFontHeaderBytes) return 0;

    ResidentFont& f = font_;
    static_cast<FontMetrics&>(f) = readFontHeader(fileBytes);
    f.bitmapSize = bitmapSize;
    f.bitmap.fill(0);
    std::copy_n(fileBytes.begin() + kFontHeaderBytes, bitmapSize, f.bitmap.begin());
    glyphs_.clear();
    return 1;
}

int TextRenderer::loadFont(const GameDirectory& files, std::string_view fileName) {
    const auto bytes = files.readFile(fileName, kFontFileLimit);
    files.reportUnusable(bytes, "the text in this font is not drawn");
    if (!bytes) return 0;
    const int result = loadFont(*bytes);
    // Said once a run, however often the game loads the font.
    if (result == 0)
        files.reportOnce(bytes.path.string() + " is not a font the game can use; " +
                         "the text in this font is not drawn");
    return result;
}

void TextRenderer::drawText(std::string_view text) {
    for (const char ch : text) {
        if (ch == '\0') break;  // the strings are zero-terminated
        // Bytes 128..255 arrive as negative codes, which have no glyph.
        drawChar(static_cast<std::int16_t>(static_cast<std::int8_t>(ch)));
    }
}

void TextRenderer::setTextPosition(std::int16_t x, std::int16_t y) {
    pen_.x = x;
    pen_.y = font_.lineHeight > y ? static_cast<std::int16_t>(font_.lineHeight) : y;
}

void TextRenderer::setShadow(std::int16_t n) { pen_.shadowOffset = clampStyle(n); }

void TextRenderer::setUnderline(std::int16_t n) { pen_.underlineCount = clampStyle(n); }

void TextRenderer::plotLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                            std::int16_t colour) {
    const int ax = 2 * std::abs(x2 - x1);
    const int ay = 2 * std::abs(y2 - y1);
    const int sx = x2 < x1 ? -1 : 1;
    const int sy = y2 < y1 ? -1 : 1;
    int x = x1;
    int y = y1;
    if (ax > ay) {
        int d = ay - ax / 2;
        while (x != x2) {
            kit_.putPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), colour);
            if (d >= 0) {
                y += sy;
                d -= ax;
            }
            x += sx;
            d += ay;
        }
    } else {
        int d = ax - ay / 2;
        while (y != y2) {
            kit_.putPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), colour);
            if (d >= 0) {
                x += sx;
                d -= ay;
            }
            y += sy;
            d += ax;
        }
    }
}

void TextRenderer::drawChar(std::int16_t code) {
    const ResidentFont& f = font_;
    if (f.capitalsOnly && code >= 'a' && code <= 'z') code = static_cast<std::int16_t>(code - 32);

    if (code < kFirstGlyph) {
        if (code == kLineFeed) {
            pen_.y = add16(pen_.y, f.lineHeight);
        } else if (code == kCarriageReturn) {
            pen_.x = 0;
        } else if (code == kSpace) {
            // A space is underlined too, but gets no gap and no wrap test.
            for (int i = 1; i <= pen_.underlineCount; ++i)
                plotLine(pen_.x, add16(pen_.y, i), add16(pen_.x, f.spaceWidth), add16(pen_.y, i),
                         pen_.underlineColour);
            pen_.x = add16(pen_.x, f.spaceWidth);
        }
        return;
    }
    if (code > kLastGlyph) return;

    const auto c = static_cast<std::size_t>(code);
    const int w = f.glyphWidth[c];
    if (w == 0) return;
    const int h = f.glyphHeight[c];
    const int shadow = pen_.shadowOffset;
    const int slant = pen_.italic ? h / 2 : 0;
    const int cellW = w + pen_.bold + shadow + slant;
    const int cellH = h + shadow;
    // A styled glyph that would not fit the composing cell is skipped whole:
    // nothing is drawn and the pen stays, as for a code without a glyph.
    if (cellW * cellH > kGlyphCellBytes) return;

    if (add16(pen_.x, cellW) > kLastColumn) {
        pen_.x = 0;
        pen_.y = add16(pen_.y, f.lineHeight);
    }
    if (pen_.y > kLastRow) {
        pen_.x = 0;
        pen_.y = f.lineHeight;
    }
    const std::int16_t top = add16(pen_.y, 1 - f.glyphAscent[c]);

    // The underline goes in first, so the glyph covers it where they meet.
    for (int i = 1; i <= pen_.underlineCount; ++i)
        plotLine(pen_.x, add16(pen_.y, i), add16(pen_.x, cellW + f.charGap), add16(pen_.y, i),
                 pen_.underlineColour);

    GlyphStyle style;
    style.code = static_cast<std::uint8_t>(c);
    style.ink = static_cast<std::uint8_t>(pen_.colour & 0xFF);
    style.shade = shadow > 0 ? static_cast<std::uint8_t>(pen_.shadowColour & 0xFF) : 0;
    style.bold = pen_.bold;
    style.shadowOffset = pen_.shadowOffset;
    style.italic = pen_.italic != 0;
    const std::uint8_t* cell = glyphs_.find(style);
    if (cell == nullptr) {
        composeGlyph(c, cellW, cellH);
        cell = glyphs_.keep(style, std::span(glyphCell_.data(), cellW * cellH));
    }
    kit_.blitMasked(pen_.x, top, static_cast<std::int16_t>(cellW), static_cast<std::int16_t>(cellH),
                    cell);
    pen_.x = add16(pen_.x, w + pen_.bold + f.charGap);
}

void TextRenderer::composeGlyph(std::size_t c, int cellW, int cellH) {
    const ResidentFont& f = font_;
    const int w = f.glyphWidth[c];
    const int h = f.glyphHeight[c];
    const int shadow = pen_.shadowOffset;
    const int slant = pen_.italic ? h / 2 : 0;
    // Only the cell's own bytes are composed and blitted.
    std::fill_n(glyphCell_.begin(), cellW * cellH, std::uint8_t{0});

    const auto ink = static_cast<std::uint8_t>(pen_.colour & 0xFF);
    const auto shade = static_cast<std::uint8_t>(pen_.shadowColour & 0xFF);
    const int rowBytes = glyphRowBytes(w);
    const int shadowStep = shadow * cellW + shadow;
    // Bytes past the loaded bitmap read as blank.
    auto bitmapByte = [&](int at) -> std::uint8_t {
        return at < f.bitmapSize ? f.bitmap[static_cast<std::size_t>(at)] : 0;
    };
    std::uint8_t* cell = glyphCell_.data();
    const bool bold = pen_.bold != 0;
    const bool italic = pen_.italic != 0;
    int shift = slant;
    for (int r = 0; r < h; ++r) {
        const int rowAt = f.glyphOffset[c] + r * rowBytes;
        std::uint8_t* row = cell + r * cellW + shift;
        if (shadow == 0 && !bold) {
            // Plain ink: only the set bits, in any order.
            for (int b = 0; b < rowBytes; ++b)
                for (unsigned bits = bitmapByte(rowAt + b); bits != 0; bits &= bits - 1) {
                    const int j = b * 8 + std::countr_zero(bits);
                    if (j < w) row[j] = ink;
                }
        } else {
            for (int j = 0; j < w; ++j) {
                if (!((bitmapByte(rowAt + j / 8) >> (j % 8)) & 1)) continue;
                // Ink, shadow, bold ink, bold shadow: a shadow byte lies in a
                // later row, whose ink is written after it and covers it.
                row[j] = ink;
                if (shadow > 0) row[j + shadowStep] = shade;
                if (bold) {
                    row[j + 1] = ink;
                    if (shadow > 0) row[j + shadowStep + 1] = shade;
                }
            }
        }
        // Upper rows lean right: rows 0 and 1 by the whole slant, then one
        // pixel less every two rows.
        if (italic && (r & 1)) --shift;
    }
}

}  // namespace zarkon

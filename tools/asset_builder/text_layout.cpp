/*
 * Walks a text with a pen and records the cell of each glyph, the box around them all and the
 * codes without a glyph. It draws nothing; a caller such as PreviewCanvas::text inks the cells.
 */
#include "tools/asset_builder/text_layout.h"

#include <algorithm>

namespace zarkon {

TextLayout layoutText(const FontFile& font, std::string_view text, int x, int y) {
    TextLayout layout;
    int penX = x;
    int penY = std::max<int>(y, font.lineHeight);
    bool any = false;
    for (const char byte : text) {
        int code = static_cast<signed char>(byte);
        if (font.capitalsOnly && code >= 'a' && code <= 'z') code -= 32;
        if (code < 33) {
            if (code == 10) penY += font.lineHeight;
            // A carriage return goes to column 0, not back to the x the text began at; wrapping
            // does the same.
            if (code == 13) penX = 0;
            if (code == 32) penX += font.spaceWidth;
            continue;
        }
        const int width = font.glyphWidth[code];
        if (width == 0) {
            layout.missing.push_back(code);
            continue;
        }
        // With width 8, a pen at 311 still fits and ends on column 318; at 312 the glyph wraps.
        if (penX + width > 319) {
            layout.wrapped = true;
            penX = 0;
            penY += font.lineHeight;
        }
        if (penY > 199) {
            penX = 0;
            penY = font.lineHeight;
        }
        // The pen's y is the lowest row of the ascent: y 20 and ascent 10 give rows 11 to 20.
        PlacedGlyph glyph{code, penX, penY - font.glyphAscent[code] + 1, width,
                          font.glyphHeight[code]};
        layout.glyphs.push_back(glyph);
        // The first glyph sets left and top, as their initial 0 would otherwise win every min.
        if (!any) {
            layout.left = glyph.x;
            layout.top = glyph.top;
            any = true;
        }
        layout.left = std::min(layout.left, glyph.x);
        layout.right = std::max(layout.right, glyph.x + glyph.width - 1);
        layout.top = std::min(layout.top, glyph.top);
        layout.bottom = std::max(layout.bottom, glyph.top + glyph.height - 1);
        penX += width + font.charGap;
    }
    layout.penX = penX;
    layout.penY = penY;
    return layout;
}

}  // namespace zarkon

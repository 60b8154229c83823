// Proportional bitmap fonts (the FontFile format) and the one text pen.
// Only one font is resident at a time; each glyph is composed with its
// styles in a small cell, kept for the next time (gfx/glyph_cache.h), and
// drawn with one masked blit.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "gfx/font_file.h"
#include "gfx/frame_buffer_kit.h"
#include "gfx/glyph_cache.h"

namespace zarkon {

class GameDirectory;

inline constexpr int kGlyphCellBytes = 2048;

struct TextPen {
    std::int16_t x = 0;
    std::int16_t y = 0;  // baseline of the current line
    std::int16_t colour = 15;
    std::int16_t shadowColour = 1;
    std::int16_t underlineColour = 1;
    std::int16_t bold = 0;
    std::int16_t shadowOffset = 0;
    std::int16_t italic = 0;
    std::int16_t underlineCount = 0;
};

// The resident font: its header decoded, and its bitmap.
struct ResidentFont : FontMetrics {
    std::uint16_t bitmapSize = 0;
    std::array<std::uint8_t, kFontBitmapBytes> bitmap{};
};

// The largest font file read: a font is 1288 bytes of header and at most
// 4096 of bitmaps.
inline constexpr std::size_t kFontFileLimit = 64 * 1024;

class TextRenderer {
public:
    explicit TextRenderer(FrameBufferKit& kit);

    // 1 on success. 0 when the file is missing, cannot be read (said on
    // standard error) or would not fit the resident slot; the previous font
    // then stays.
    int loadFont(std::span<const std::uint8_t> fileBytes);
    int loadFont(const GameDirectory& files, std::string_view fileName);

    void drawText(std::string_view text);
    void drawChar(std::int16_t code);

    void setTextPosition(std::int16_t x, std::int16_t y);
    std::int16_t getTextX() const { return pen_.x; }
    std::int16_t getTextY() const { return pen_.y; }
    void setTextColour(std::int16_t c) { pen_.colour = c; }
    // The styles. The game sets only bold off: its fonts and texts carry no
    // style, so nothing the game's data holds can ask for one. They stay as
    // the renderer's pen always had them (shadow, underline, bold, italic,
    // each drawn exactly), and keep their first values through a game.
    void setShadowColour(std::int16_t c) { pen_.shadowColour = c; }
    void setUnderlineColour(std::int16_t c) { pen_.underlineColour = c; }
    void setShadow(std::int16_t n);
    void shadowOff() { pen_.shadowOffset = 0; }
    void setUnderline(std::int16_t n);
    void underlineOff() { pen_.underlineCount = 0; }
    void boldOn() { pen_.bold = 1; }
    void boldOff() { pen_.bold = 0; }
    void italicOn() { pen_.italic = 1; }
    void italicOff() { pen_.italic = 0; }

    // Bresenham line without its end point, through putPixel.
    void plotLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                  std::int16_t colour);

    const TextPen& pen() const { return pen_; }
    const ResidentFont& font() const { return font_; }

private:
    // Glyph `code` in the pen's styles, into glyphCell_ (cellW x cellH).
    void composeGlyph(std::size_t code, int cellW, int cellH);

    FrameBufferKit& kit_;
    ResidentFont font_{};
    TextPen pen_{};
    std::array<std::uint8_t, kGlyphCellBytes> glyphCell_{};
    GlyphCache glyphs_;
};

}  // namespace zarkon

// Where the game's renderer puts each glyph of a text (plain style: no bold,
// shadow, italic or underline), so that the fonts can be measured against the
// places the game draws its texts, and drawn in previews.
#pragma once

#include <string_view>
#include <vector>

#include "tools/asset_builder/font_file.h"

namespace zarkon {

struct PlacedGlyph {
    int code = 0;
    int x = 0;    // left column
    int top = 0;  // top row
    int width = 0;
    int height = 0;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<int> missing;  // printable codes the font has no glyph for
    bool wrapped = false;      // a glyph went to a new line because it would pass column 318
    int left = 0, right = -1, top = 0, bottom = -1;  // box of the ink cells, inclusive
    int penX = 0, penY = 0;                          // the pen after the text
};

// The text as drawn after setTextPosition(x, y): the pen's y is raised to the
// font's line height, each glyph advances by width + charGap, a space by
// spaceWidth, and a glyph whose cell would end past column 318 wraps.
TextLayout layoutText(const FontFile& font, std::string_view text, int x, int y);

}  // namespace zarkon

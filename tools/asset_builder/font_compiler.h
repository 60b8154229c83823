// The font compiler: glyphs drawn as text, one block of "#" (ink) and "."
// rows per character, all on the same grid of `ascent` rows down to and
// including the baseline and `descent` rows below it, become a FontFile.
//
//   capitalsOnly no        spaceWidth 4    lineHeight 10    charGap 1
//   ascent 8               descent 2
//
//   glyph A
//   .##.
//   ...          (ascent + descent rows, all of the glyph's width)
//
// Empty rows above and below the ink are cut off; the glyph's ascent is
// counted from what is left.
#pragma once

#include <string>
#include <string_view>

#include "tools/asset_builder/font_file.h"

namespace zarkon {

FontFile compileFont(std::string_view source, const std::string& sourceName);

}  // namespace zarkon

/*
 * Draws text into a plain screen buffer and compares the pixels and the pen position with shapes
 * written out as strings. FontBuilder assembles font files in memory, TextRig joins a kit, a
 * target and a renderer with the test font loaded, and ink() turns the buffer into a map that
 * shape() and merged() can be compared with. The cases run from pen movement and wrapping through
 * the styles to refused files, clipping and repeated drawing. The pen's y is the baseline, so a
 * glyph's top row is y - ascent + 1.
 */
#include "gfx/text_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/gfx/gfx_test_support.h"

namespace zarkon {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Point = std::pair<int, int>;
using Ink = std::map<Point, int>;  // drawn pixel -> colour

// Builds a FontFile: glyphs are given as rows of 'X' (ink) and '.'.
class FontBuilder {
public:
    // The header starts zeroed, so a code that is never given a glyph has width and height 0,
    // which the renderer treats as having nothing to draw. Bit 0 of byte 2 is the capitals-only
    // flag.
    FontBuilder(int lineHeight, int spaceWidth, int charGap, bool capitalsOnly = false)
        : header_(kFontHeaderBytes, 0) {
        header_[2] = capitalsOnly ? 0x01 : 0x00;
        header_[3] = static_cast<std::uint8_t>(spaceWidth);
        header_[4] = static_cast<std::uint8_t>(lineHeight);
        header_[5] = static_cast<std::uint8_t>(charGap);
    }

    FontBuilder& glyph(unsigned char code, int ascent, const std::vector<std::string>& rows) {
        const int w = static_cast<int>(rows.front().size());
        // The offset is the bitmap's size before this glyph's rows are appended, so the entry has
        // to be written first.
        setGlyph(code, w, static_cast<int>(rows.size()), ascent, bitmap_.size());
        for (const auto& row : rows) {
            Bytes bytes(static_cast<std::size_t>((w + 7) / 8), 0);
            // The leftmost pixel is the lowest bit, and each row is padded to whole bytes: "X.X"
            // becomes 1 + 4 = 5 in one byte, and a row of 9 pixels takes two. The width comes from
            // the first row, so later rows must be at least as long.
            for (int j = 0; j < w; ++j)
                if (row[static_cast<std::size_t>(j)] == 'X')
                    bytes[static_cast<std::size_t>(j / 8)] |=
                        static_cast<std::uint8_t>(1 << (j % 8));
            bitmap_.insert(bitmap_.end(), bytes.begin(), bytes.end());
        }
        return *this;
    }

    // A glyph entry whose bitmap is wherever the caller says.
    FontBuilder& setGlyph(unsigned char code, int w, int h, int ascent, std::size_t offset) {
        // The header holds three tables of 256 bytes, for width at 6, height at 262 and ascent at
        // 518, then two-byte offsets from 774, low byte first. Ascent is signed: -5 is stored as
        // 251 and puts the glyph's top below the baseline.
        header_[6 + code] = static_cast<std::uint8_t>(w);
        header_[262 + code] = static_cast<std::uint8_t>(h);
        header_[518 + code] = static_cast<std::uint8_t>(static_cast<std::int8_t>(ascent));
        header_[774 + 2 * code] = static_cast<std::uint8_t>(offset & 0xFF);
        header_[775 + 2 * code] = static_cast<std::uint8_t>(offset >> 8);
        return *this;
    }

    // A negative declaredSize writes the true bitmap size. Another value changes just the size
    // field and leaves the bitmap as it is, which is how a file that claims more data than it
    // holds is made.
    Bytes bytes(int declaredSize = -1) const {
        Bytes b = header_;
        const int size = declaredSize < 0 ? static_cast<int>(bitmap_.size()) : declaredSize;
        b[1286] = static_cast<std::uint8_t>(size & 0xFF);
        b[1287] = static_cast<std::uint8_t>((size >> 8) & 0xFF);
        b.insert(b.end(), bitmap_.begin(), bitmap_.end());
        return b;
    }

private:
    Bytes header_;
    Bytes bitmap_;
};

// The test font: line height 12, space 4, gap 1.
Bytes testFont(bool capitalsOnly = false) {
    return FontBuilder(12, 4, 1, capitalsOnly)
        .glyph('A', 2, {"XXX", "X.X"})
        .glyph('B', 2, {"XX", ".X"})
        .glyph('C', 1, {"X.X"})
        .glyph('I', 3, {"X", "X", "X"})
        .glyph('D', 3, {"X..", "...", "..X"})
        .glyph('L', 10, {"X", "X", "X", "X", "X", "X", "X", "X", "X", "X"})
        .bytes();
}

// The renderer is given the kit, so rig has to be declared before text. The constructor uses
// EXPECT because ASSERT returns from the function on failure, which does not compile in a
// constructor.
struct TextRig {
    testing::KitRig rig;
    ScreenBuffer target{};
    TextRenderer text{rig.kit};
    TextRig() {
        rig.kit.setDrawTarget(target);
        EXPECT_EQ(text.loadFont(testFont()), 1);
        text.setTextColour(15);
    }
    // Colour 0 counts as no ink, so drawing in colour 0 would go unseen here. Index 9290 is 29 *
    // 320 + 10, the pixel at (10, 29).
    Ink ink() const {
        Ink found;
        for (int i = 0; i < kScreenBytes; ++i)
            if (target[static_cast<std::size_t>(i)] != 0)
                found[{i % kScreenWidth, i / kScreenWidth}] = target[static_cast<std::size_t>(i)];
        return found;
    }
    Point pen() const { return {text.getTextX(), text.getTextY()}; }
};

// The ink of glyph rows given as strings, with the top-left at (x, y).
Ink shape(int x, int y, const std::vector<std::string>& rows, int colour = 15) {
    Ink ink;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (rows[r][c] == 'X') ink[{x + static_cast<int>(c), y + static_cast<int>(r)}] = colour;
    return ink;
}

// Where both have a pixel, b wins, so the layer drawn on top goes second.
Ink merged(Ink a, const Ink& b) {
    for (const auto& [p, c] : b) a[p] = c;
    return a;
}

TEST(TextPosition, ThePenIsNeverAboveTheLineHeight) {
    TextRig t;
    t.text.setTextPosition(0, 0);
    EXPECT_EQ(t.pen(), Point(0, 12));
    t.text.setTextPosition(5, 40);
    EXPECT_EQ(t.pen(), Point(5, 40));
    t.text.setTextPosition(7, -3);
    EXPECT_EQ(t.pen(), Point(7, 12));
}

// Without a font there is no line height to push the pen down, so y stays at 0 here where the test
// font would make it 12.
TEST(DrawText, WithNoFontLoadedNothingDrawsOrMoves) {
    testing::KitRig rig;
    ScreenBuffer target{};
    rig.kit.setDrawTarget(target);
    TextRenderer text(rig.kit);
    text.setTextPosition(10, 0);
    text.drawText("AB C\nD");
    EXPECT_EQ(text.getTextX(), 10);
    EXPECT_EQ(text.getTextY(), 0);
    EXPECT_EQ(target, ScreenBuffer{});
}

TEST(DrawChar, DrawsTheGlyphAboveTheBaselineAndAdvancesByWidthAndGap) {
    TextRig t;
    t.text.setTextPosition(10, 30);
    t.text.drawChar('A');
    // Ascent 2: the top row is baseline - 2 + 1.
    EXPECT_EQ(t.ink(), shape(10, 29, {"XXX", "X.X"}));
    EXPECT_EQ(t.pen(), Point(14, 30));
    t.text.drawChar(' ');
    EXPECT_EQ(t.pen(), Point(18, 30)) << "a space: its width, no gap";
}

TEST(DrawChar, CapitalsOnlyDrawsLowerCaseWithTheCapitals) {
    TextRig lower, upper;
    ASSERT_EQ(lower.text.loadFont(testFont(true)), 1);
    lower.text.setTextPosition(0, 20);
    lower.text.drawText("abc");
    upper.text.setTextPosition(0, 20);
    upper.text.drawText("ABC");
    EXPECT_FALSE(upper.ink().empty());
    EXPECT_EQ(lower.ink(), upper.ink());
    EXPECT_EQ(lower.pen(), upper.pen());

    TextRig plain;
    plain.text.setTextPosition(0, 20);
    plain.text.drawText("abc");
    EXPECT_TRUE(plain.ink().empty()) << "without the flag a..z have no glyphs here";
    // A code without a glyph does not move the pen, not even by the gap.
    EXPECT_EQ(plain.pen(), Point(0, 20));
}

// Every lower-case letter, and nothing either side of a..z, takes the capital's
// glyph in a capitals-only font, even where the font has one of its own.
TEST(DrawChar, CapitalsOnlyMapsExactlyAToZ) {
    // The glyphs differ in the ink they leave at the same pen position, so taking the wrong one
    // always shows.
    auto font = [](bool capitalsOnly) {
        return FontBuilder(12, 4, 1, capitalsOnly)
            .glyph('@', 1, {"X..X"})  // 64, just before A
            .glyph('A', 2, {"XXX", "X.X"})
            .glyph('M', 1, {"X.X.X"})
            .glyph('Z', 2, {"XX", "X."})
            .glyph('[', 1, {"XX.XX"})   // 91, just after Z
            .glyph('`', 2, {"X", "."})  // 96, just before a
            .glyph('a', 1, {"..X"})     // never drawn while capitals only
            .glyph('m', 1, {".X."})
            .glyph('z', 1, {"X.."})
            .glyph('{', 2, {".X", "X."})  // 123, just after z
            .bytes();
    };
    struct Case {
        char drawn;
        char glyphCapitals;  // the glyph it shows with the flag set
        char glyphPlain;     // and without it
    };
    const Case cases[] = {
        {'a', 'A', 'a'}, {'m', 'M', 'm'}, {'z', 'Z', 'z'}, {'`', '`', '`'},
        {'{', '{', '{'}, {'A', 'A', 'A'}, {'Z', 'Z', 'Z'}, {'@', '@', '@'},
    };
    for (bool capitalsOnly : {true, false}) {
        for (const Case& c : cases) {
            TextRig drawn, expected;
            ASSERT_EQ(drawn.text.loadFont(font(capitalsOnly)), 1);
            // The reference renderer has the flag off, so it draws the named glyph itself and does
            // not depend on the mapping under test.
            ASSERT_EQ(expected.text.loadFont(font(false)), 1);
            drawn.text.setTextPosition(0, 20);
            drawn.text.drawChar(c.drawn);
            expected.text.setTextPosition(0, 20);
            expected.text.drawChar(capitalsOnly ? c.glyphCapitals : c.glyphPlain);
            EXPECT_FALSE(expected.ink().empty());
            EXPECT_EQ(drawn.ink(), expected.ink())
                << c.drawn << (capitalsOnly ? " capitals only" : "");
            EXPECT_EQ(drawn.pen(), expected.pen())
                << c.drawn << (capitalsOnly ? " capitals only" : "");
        }
    }
}

// The glyph's width decides, without the gap, and the check comes before drawing. The pen may
// therefore rest at 320 after a glyph that fitted, and it is the next one that wraps.
TEST(DrawChar, WrapsWhenTheCellWouldReachColumn320) {
    TextRig t;
    t.text.setTextPosition(316, 30);  // 316 + 3 = 319: fits
    t.text.drawChar('A');
    EXPECT_EQ(t.ink(), shape(316, 29, {"XXX", "X.X"}));
    EXPECT_EQ(t.pen(), Point(320, 30));

    TextRig u;
    u.text.setTextPosition(317, 30);  // 317 + 3 = 320: next line
    u.text.drawChar('A');
    EXPECT_EQ(u.ink(), shape(0, 41, {"XXX", "X.X"}));
    EXPECT_EQ(u.pen(), Point(4, 42));
}

// Going back to the top also resets x: from (50, 200) the A is drawn at column 0 and leaves the
// pen at 4. The new baseline is the line height, 12, not row 0.
TEST(DrawChar, GoesBackToTheTopLinePastRow199) {
    TextRig t;
    t.text.setTextPosition(317, 195);  // the wrap takes y to 207
    t.text.drawChar('A');
    EXPECT_EQ(t.ink(), shape(0, 11, {"XXX", "X.X"}));
    EXPECT_EQ(t.pen(), Point(4, 12));

    TextRig u;
    u.text.setTextPosition(50, 200);
    u.text.drawChar('A');
    EXPECT_EQ(u.pen(), Point(4, 12));
}

TEST(DrawText, LineFeedKeepsXAndCarriageReturnResetsIt) {
    TextRig t;
    t.text.setTextPosition(10, 30);
    // The A leaves the pen at 14, and the line feed adds the line height, 30 + 12 = 42. B has
    // ascent 2, so its top row is 41.
    t.text.drawText("A\nB");
    EXPECT_EQ(t.ink(), merged(shape(10, 29, {"XXX", "X.X"}), shape(14, 41, {"XX", ".X"})));

    TextRig u;
    u.text.setTextPosition(10, 30);
    u.text.drawText("A\r\nB");
    EXPECT_EQ(u.ink(), merged(shape(10, 29, {"XXX", "X.X"}), shape(0, 41, {"XX", ".X"})));
}

TEST(DrawText, SkipsBytesWithoutGlyphsAndStopsAtTheTerminator) {
    TextRig t;
    t.text.setTextPosition(10, 30);
    t.text.drawText("\xC8");
    t.text.drawText("\x01\x7F");
    EXPECT_TRUE(t.ink().empty());
    EXPECT_EQ(t.pen(), Point(10, 30));
    // The length is given so that the view really contains the zero byte and the B. Had the B been
    // drawn, the pen would be at 14 + 2 + 1 = 17.
    t.text.drawText(std::string_view("A\0B", 3));
    EXPECT_EQ(t.pen(), Point(14, 30));

    // Byte 200 reaches drawChar as -56; as a code of its own it has a table
    // entry that drawText never reaches.
    TextRig u;
    ASSERT_EQ(u.text.loadFont(FontBuilder(12, 4, 1).glyph(200, 1, {"X"}).bytes()), 1);
    u.text.setTextPosition(10, 30);
    u.text.drawText("\xC8");
    EXPECT_TRUE(u.ink().empty());
    u.text.drawChar(200);
    EXPECT_EQ(u.ink(), shape(10, 30, {"X"}));
}

TEST(DrawChar, BoldWidensEveryStrokeAndTheAdvance) {
    TextRig t;
    t.text.boldOn();
    t.text.setTextPosition(10, 30);
    t.text.drawChar('I');
    EXPECT_EQ(t.ink(), shape(10, 28, {"XX", "XX", "XX"}));
    EXPECT_EQ(t.pen(), Point(13, 30));
    t.text.boldOff();
    t.text.drawChar('I');
    EXPECT_EQ(t.pen(), Point(15, 30));
}

TEST(DrawChar, ShadowFallsRightAndDownUnderTheInk) {
    TextRig t;
    t.text.setShadow(2);
    t.text.setShadowColour(1);
    t.text.setTextPosition(10, 30);
    t.text.drawChar('A');
    EXPECT_EQ(t.ink(), merged(shape(12, 31, {"XXX", "X.X"}, 1), shape(10, 29, {"XXX", "X.X"})));
    EXPECT_EQ(t.pen(), Point(14, 30)) << "the shadow does not widen the advance";

    // The shadow of the top-left pixel lands on the bottom-right ink.
    TextRig u;
    // No shadow colour is set here or in the bold case below, so both also pin the starting shadow
    // colour, 1.
    u.text.setShadow(2);
    u.text.setTextPosition(10, 30);
    u.text.drawChar('D');
    EXPECT_EQ(u.ink(), (Ink{{{10, 28}, 15}, {{12, 30}, 15}, {{14, 32}, 1}}));

    // Bold and shadow: the bold column gets its shadow too.
    TextRig v;
    v.text.boldOn();
    v.text.setShadow(1);
    v.text.setTextPosition(10, 30);
    v.text.drawChar('C');
    EXPECT_EQ(v.ink(), merged(shape(11, 31, {"XXXX"}, 1), shape(10, 30, {"XXXX"})));
}

// Rows shift in pairs, the top two by 5 and the bottom two by 1, so even the lowest row moves. The
// advance stays 1 + 1 = 2, although the cell is now 1 + 5 = 6 wide.
TEST(DrawChar, ItalicSlantsUpperRowsRight) {
    TextRig t;
    t.text.italicOn();
    t.text.setTextPosition(10, 30);
    t.text.drawChar('L');  // height 10: slant 5
    EXPECT_EQ(t.ink(), shape(10, 21,
                             {".....X", ".....X", "....X.", "....X.", "...X..", "...X..", "..X...",
                              "..X...", ".X....", ".X...."}));
    EXPECT_EQ(t.pen(), Point(12, 30)) << "the slant does not widen the advance";

    // The slant widens the cell, which counts for the wrap: 314 + 6 = 320.
    TextRig u;
    u.text.italicOn();
    u.text.setTextPosition(314, 30);
    u.text.drawChar('L');
    EXPECT_EQ(u.pen(), Point(2, 42));
}

// Underlines start on the row below the baseline, 31 here, and two of them fill rows 31 and 32.
// Covering the gap as well is what keeps the line unbroken between letters.
TEST(DrawChar, UnderlinesRunUnderTheCellAndTheGap) {
    TextRig t;
    t.text.setUnderline(2);
    t.text.setUnderlineColour(3);
    t.text.setTextPosition(10, 30);
    t.text.drawChar('A');
    t.text.drawChar(' ');
    // Cell 3 + gap 1 under the A, then the space's 4.
    EXPECT_EQ(t.ink(),
              merged(shape(10, 31, {"XXXXXXXX", "XXXXXXXX"}, 3), shape(10, 29, {"XXX", "X.X"})));

    // A glyph covers its underline where they meet.
    TextRig u;
    u.text.setUnderline(1);
    u.text.setUnderlineColour(3);
    ASSERT_EQ(u.text.loadFont(FontBuilder(12, 4, 1).glyph('Q', 1, {"X", "X"}).bytes()), 1);
    u.text.setTextPosition(20, 30);
    u.text.drawChar('Q');  // its second row is on baseline + 1
    EXPECT_EQ(u.ink().at({20, 31}), 15);
    // Column 21 is the gap after the one-pixel glyph, where nothing covers the underline.
    EXPECT_EQ(u.ink().at({21, 31}), 3);
}

// A count of 0 means 1 and does not switch the style off. For that, shadowOff and underlineOff
// store the 0.
TEST(TextStyles, ShadowAndUnderlineCountsAreClampedToOneToTen) {
    TextRig t;
    for (auto [given, kept] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {10, 10}, {25, 10}}) {
        t.text.setShadow(static_cast<std::int16_t>(given));
        t.text.setUnderline(static_cast<std::int16_t>(given));
        EXPECT_EQ(t.text.pen().shadowOffset, kept) << given;
        EXPECT_EQ(t.text.pen().underlineCount, kept) << given;
    }
    t.text.shadowOff();
    t.text.underlineOff();
    EXPECT_EQ(t.text.pen().shadowOffset, 0);
    EXPECT_EQ(t.text.pen().underlineCount, 0);
}

// The point left out is the second one given, whichever way the line runs: from (30, 8) up to (30,
// 5) the rows 8, 7 and 6 are drawn.
TEST(PlotLine, LeavesOutTheEndPoint) {
    TextRig t;
    t.text.plotLine(5, 5, 9, 5, 2);
    t.text.plotLine(30, 8, 30, 5, 4);
    t.text.plotLine(50, 0, 53, 3, 6);
    EXPECT_EQ(t.ink(), (Ink{{{5, 5}, 2},
                            {{6, 5}, 2},
                            {{7, 5}, 2},
                            {{8, 5}, 2},
                            {{30, 8}, 4},
                            {{30, 7}, 4},
                            {{30, 6}, 4},
                            {{50, 0}, 6},
                            {{51, 1}, 6},
                            {{52, 2}, 6}}));
}

TEST(LoadFont, RefusesFilesThatDoNotFitAndKeepsTheFontInUse) {
    const Bytes good = testFont();
    Bytes oversized = FontBuilder(30, 4, 1).glyph('A', 2, {"X"}).bytes(4097);
    // The file is padded until it really holds the 4097 bytes it declares. Otherwise it would be
    // refused as too short and the limit on the bitmap's size would go untested.
    oversized.resize(kFontHeaderBytes + 4097, 0);
    const std::vector<std::pair<const char*, Bytes>> bad = {
        {"empty", {}},
        {"shorter than the header", Bytes(good.begin(), good.begin() + 1000)},
        {"bitmap larger than the slot", oversized},
        {"bitmap larger than the file", FontBuilder(30, 4, 1).glyph('A', 2, {"X"}).bytes(100)},
    };
    for (const auto& [name, file] : bad) {
        SCOPED_TRACE(name);
        // A fresh rig for each file keeps the cases apart. The bad fonts that get as far as a
        // header have line height 30 and an A one pixel wide, so a load that stopped halfway would
        // show against the 12 and 3 checked here.
        TextRig t;
        EXPECT_EQ(t.text.loadFont(file), 0);
        EXPECT_EQ(t.text.font().lineHeight, 12);
        EXPECT_EQ(t.text.font().glyphWidth['A'], 3);
    }

    testing::MemoryDirectory files;
    files.contents["1.zkn"] = FontBuilder(20, 4, 1).bytes();
    TextRig t;
    EXPECT_EQ(t.text.loadFont(files, "missing.zkn"), 0);
    EXPECT_EQ(t.text.font().lineHeight, 12);
    EXPECT_EQ(t.text.loadFont(files, "1.zkn"), 1);
    EXPECT_EQ(t.text.font().lineHeight, 20);
}

TEST(DrawChar, GlyphsBeyondTheirLimitsDrawNothingOutside) {
    // A bitmap offset past the loaded data reads as blank: the glyph takes
    // its room and leaves no ink.
    TextRig t;
    ASSERT_EQ(t.text.loadFont(
                  FontBuilder(12, 4, 1).glyph('B', 1, {"X"}).setGlyph('A', 9, 4, 4, 60000).bytes()),
              1);
    t.text.setTextPosition(10, 30);
    t.text.drawChar('A');
    EXPECT_TRUE(t.ink().empty());
    // The advance is still the declared width plus the gap, 9 + 1 = 10.
    EXPECT_EQ(t.pen(), Point(20, 30));

    // A styled cell over 2048 bytes is skipped whole: 100 x 20 fits, with a
    // shadow of 1 it is 101 x 21.
    const std::vector<std::string> wide(20, std::string(100, 'X'));
    TextRig u;
    ASSERT_EQ(u.text.loadFont(FontBuilder(12, 4, 1).glyph('W', 20, wide).bytes()), 1);
    u.text.setTextPosition(10, 30);
    u.text.setShadow(1);
    u.text.drawChar('W');
    EXPECT_TRUE(u.ink().empty());
    // 101 * 21 = 2121 bytes is over the limit, and a skipped glyph leaves the pen where it was.
    // Without the shadow the cell is 100 * 20 = 2000 bytes, and the pen moves on by 100 + 1.
    EXPECT_EQ(u.pen(), Point(10, 30));
    u.text.shadowOff();
    u.text.drawChar('W');
    EXPECT_EQ(u.ink().size(), 2000u);
    EXPECT_EQ(u.pen(), Point(111, 30));
}

TEST(DrawChar, RowsAboveAndBelowTheScreenAreDropped) {
    // The zeroed arrays on both sides of the screen catch writes that run off either end. They
    // work because members are laid out in the order they are declared.
    struct {
        std::array<std::uint8_t, 4096> before{};
        ScreenBuffer screen{};
        std::array<std::uint8_t, 4096> after{};
    } g;
    testing::KitRig rig;
    rig.kit.setDrawTarget(g.screen);
    TextRenderer text(rig.kit);
    const std::vector<std::string> tall(40, "XXXX");
    ASSERT_EQ(
        text.loadFont(FontBuilder(12, 4, 1).glyph('T', 30, tall).glyph('G', -5, tall).bytes()), 1);
    text.setShadow(10);
    text.setTextPosition(100, 0);  // rows from 12 - 30 + 1 = -17
    text.drawChar('T');
    text.setTextPosition(100, 199);  // rows from 205 on
    text.drawChar('G');
    // At column 318 the glyph wraps, and 199 + 12 = 211 is past row 199, so it is drawn from
    // column 0 on the top line. Its upper rows again fall above the screen.
    text.setTextPosition(318, 199);
    text.drawChar('T');
    auto zero = [](std::uint8_t b) { return b == 0; };
    EXPECT_TRUE(std::all_of(g.before.begin(), g.before.end(), zero));
    EXPECT_TRUE(std::all_of(g.after.begin(), g.after.end(), zero));
    EXPECT_EQ(g.screen[100], 15) << "row 0 of the screen holds glyph row 17";
}

// Each glyph is kept ready in every style and colour it was drawn in: drawn
// again in any one of them, after all the others and after another font,
// it comes out as from a renderer that never drew it before.
TEST(DrawChar, AGlyphDrawsTheSameWhateverWasDrawnBefore) {
    struct Style {
        int colour, shadowColour, shadow;
        bool bold, italic;
    };
    std::vector<Style> styles;
    for (const int colour : {15, 14, 270})  // 270 draws in 14, its low byte
        for (const int shadowColour : {1, 2})
            for (const int shadow : {0, 2})
                for (const bool bold : {false, true})
                    for (const bool italic : {false, true})
                        styles.push_back({colour, shadowColour, shadow, bold, italic});
    // Each setting is written for each style, on or off, because the warm renderer keeps whatever
    // the style before it left behind.
    auto apply = [](TextRenderer& text, const Style& s) {
        text.setTextColour(static_cast<std::int16_t>(s.colour));
        text.setShadowColour(static_cast<std::int16_t>(s.shadowColour));
        if (s.shadow > 0)
            text.setShadow(static_cast<std::int16_t>(s.shadow));
        else
            text.shadowOff();
        s.bold ? text.boldOn() : text.boldOff();
        s.italic ? text.italicOn() : text.italicOff();
    };
    // The buffer is returned by value, so two results can be compared after the target has been
    // cleared and drawn again. The test font has no 'a'; the second font below draws it as its A.
    auto draw = [&](TextRig& t, const Style& s) {
        t.target.fill(0);
        apply(t.text, s);
        t.text.setTextPosition(10, 30);
        t.text.drawText("ALDa");
        return t.target;
    };

    TextRig warm;
    // The first pass draws all 48 styles once, so that the second meets glyphs already drawn.
    // Asking for some ink rules out two blank buffers passing as equal.
    for (const Style& s : styles) ASSERT_NE(draw(warm, s), ScreenBuffer{});
    for (const Style& s : styles) {
        TextRig cold;
        EXPECT_EQ(draw(warm, s), draw(cold, s))
            << "colour " << s.colour << ", shadow " << s.shadow << " in " << s.shadowColour
            << (s.bold ? ", bold" : "") << (s.italic ? ", italic" : "");
    }

    // Another font with the same codes: its own glyphs, not the last font's.
    const Bytes other = FontBuilder(12, 4, 1, true)
                            .glyph('A', 2, {"X.X", "XXX"})
                            .glyph('L', 3, {"XX", "X."})
                            .bytes();
    // This font has no D, so a D kept from the first font would show up as extra ink. The cold
    // renderer loads the first font too but draws nothing with it.
    ASSERT_EQ(warm.text.loadFont(other), 1);
    TextRig cold;
    ASSERT_EQ(cold.text.loadFont(other), 1);
    for (const Style& s : styles) EXPECT_EQ(draw(warm, s), draw(cold, s)) << "the other font";
}

}  // namespace
}  // namespace zarkon

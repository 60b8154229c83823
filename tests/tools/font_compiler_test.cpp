/*
 * Checks the compiler that turns a text drawing of a font into the game's binary font file, and
 * the parser that reads that file back. Source text goes through compileFont to a FontFile,
 * through serializeFontFile to bytes and through parseFontFile to a FontFile again, and the tests
 * look at the result of each stage. A mistake in a source surfaces as an AssetError thrown by
 * compileFont, while parseFontFile returns false and fills an error string.
 */
#include "tools/asset_builder/font_compiler.h"

#include <gtest/gtest.h>

#include "tools/asset_builder/asset_error.h"

namespace zarkon {
namespace {

// Each drawing has ascent + descent = 6 rows, and the baseline lies under the fourth. The ink of
// 'A' ends on the baseline and that of ',' crosses it, so the two give different ascents, 3 and 1.
const char* kSmallFont = R"(# a test face
capitalsOnly yes
spaceWidth 3
lineHeight 12
charGap 2
ascent 4
descent 2

glyph A
.........
#.......#
#########
#.......#
.........
.........

glyph ,
..
..
..
.#
#.
..
)";

TEST(FontCompiler, WritesTheHeaderAndBitmapTheGameReads) {
    // The tables end at 1288: 6 header bytes, three tables of 256 bytes from 6, 262 and 518, 256
    // two-byte offsets from 774, and the bitmap length at 1286. The bitmap adds 3 rows of 2 bytes
    // for 'A' and 2 rows of 1 byte for ','.
    const std::vector<std::uint8_t> bytes = serializeFontFile(compileFont(kSmallFont, "small.txt"));
    ASSERT_EQ(bytes.size(), 1288u + 6u + 2u);
    EXPECT_EQ(bytes[2], 1);   // capitalsOnly
    EXPECT_EQ(bytes[3], 3);   // spaceWidth
    EXPECT_EQ(bytes[4], 12);  // lineHeight
    EXPECT_EQ(bytes[5], 2);   // charGap
    // 'A': 9 wide, its empty top and bottom rows cut, 3 rows reaching up 3
    // rows from the baseline, 2 bytes a row.
    EXPECT_EQ(bytes[6 + 'A'], 9);
    EXPECT_EQ(bytes[262 + 'A'], 3);
    EXPECT_EQ(static_cast<std::int8_t>(bytes[518 + 'A']), 3);
    EXPECT_EQ(bytes[774 + 2 * 'A'], 2);  // after the 2 bytes of ',', which has the lower code
    // The bitmap length is stored low byte first: 8 + 0 * 256.
    EXPECT_EQ(bytes[1286], 8);
    EXPECT_EQ(bytes[1287], 0);
}

TEST(FontCompiler, PacksRowsLeftmostPixelInBitZero) {
    const FontFile font = compileFont(kSmallFont, "small.txt");
    // ',' comes first by code: rows ".#" and "#.", one byte each; it sits
    // one row above and one below the baseline.
    EXPECT_EQ(font.glyphOffset[','], 0);
    EXPECT_EQ(font.glyphAscent[','], 1);
    ASSERT_EQ(font.bitmap.size(), 8u);
    EXPECT_EQ(font.bitmap[0], 0x02);
    EXPECT_EQ(font.bitmap[1], 0x01);
    // 'A' rows: "#.......#" = 0x01 0x01, "#########" = 0xFF 0x01.
    EXPECT_EQ(font.glyphOffset['A'], 2);
    const std::uint8_t a[] = {0x01, 0x01, 0xFF, 0x01, 0x01, 0x01};
    EXPECT_TRUE(std::equal(std::begin(a), std::end(a), font.bitmap.begin() + 2));
    EXPECT_EQ(font.glyphWidth['B'], 0);
}

TEST(FontCompiler, ReadsBackWhatItWrites) {
    const FontFile font = compileFont(kSmallFont, "small.txt");
    FontFile back;
    std::string error;
    ASSERT_TRUE(parseFontFile(serializeFontFile(font), back, error)) << error;
    EXPECT_EQ(back.bitmap, font.bitmap);
    EXPECT_EQ(back.glyphAscent, font.glyphAscent);
    EXPECT_EQ(back.glyphOffset, font.glyphOffset);
    EXPECT_TRUE(back.capitalsOnly);
}

TEST(FontCompiler, NamesTheLineOfEachMistake) {
    const std::string head =
        "capitalsOnly no\nspaceWidth 3\nlineHeight 9\ncharGap 1\nascent 2\ndescent 0\n";
    struct Case {
        std::string source;
        std::string message;
    };
    const Case cases[] = {
        {head + "glyph A\n#x\n##\n", "f.txt:8: a glyph row holds only"},
        {head + "glyph A\n##\n###\n", "f.txt:9: every row of glyph A must be as wide"},
        {head + "glyph A\n##\n", "f.txt:7: glyph A has too few rows"},
        {head + "glyph A\n..\n..\n", "glyph A has no ink"},
        {head + "glyph A\n#.\n.#\nglyph A\n#.\n.#\n", "f.txt:10: glyph A is drawn twice"},
        {head + "glyph AB\n#.\n.#\n", "f.txt:7: a glyph is named by one printable character"},
        {"capitalsOnly yes\nspaceWidth 3\nlineHeight 9\ncharGap 1\nascent 1\ndescent 0\nglyph "
         "a\n#\n",
         "glyph a would never show"},
        {"spaceWidth 300\n", "f.txt:1: 300 is outside 1..255"},
        {"lineheight 9\n", "f.txt:1: unknown setting \"lineheight\""},
        {"glyph A\n#\n", "ascent and descent must come before the first glyph"},
    };
    for (const Case& c : cases) {
        try {
            compileFont(c.source, "f.txt");
            ADD_FAILURE() << "accepted: " << c.source;
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(FontCompiler, RefusesGlyphsBeyondTheGamesFontSlot) {
    // 94 glyphs of 32x12 take 94 * 4 * 12 = 4512 bytes, over 4096.
    std::string source =
        "capitalsOnly no\nspaceWidth 3\nlineHeight 12\ncharGap 1\nascent 12\ndescent 0\n";
    for (int c = 33; c < 127; ++c) {
        source += "glyph " + std::string(1, static_cast<char>(c)) + "\n";
        for (int r = 0; r < 12; ++r) source += std::string(32, '#') + "\n";
    }
    try {
        compileFont(source, "big.txt");
        ADD_FAILURE() << "a 4512-byte bitmap was accepted";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("the game's font slot holds 4096"), std::string::npos)
            << e.what();
    }
}

TEST(FontFile, RefusesFilesTheGameCouldNotHold) {
    FontFile font = compileFont(kSmallFont, "small.txt");
    std::vector<std::uint8_t> bytes = serializeFontFile(font);
    FontFile back;
    std::string error;

    // 1000 bytes end inside the offset table, before the bitmap length.
    std::vector<std::uint8_t> shortFile(bytes.begin(), bytes.begin() + 1000);
    EXPECT_FALSE(parseFontFile(shortFile, back, error));

    std::vector<std::uint8_t> huge = bytes;
    huge[1286] = 0x01;
    huge[1287] = 0x10;  // 4097 bytes
    // The file is as long as its stored length 0x1001 says, so the size limit is what refuses it
    // and not a short file.
    huge.resize(1288 + 4097, 0);
    EXPECT_FALSE(parseFontFile(huge, back, error));
    EXPECT_NE(error.find("larger than 4096"), std::string::npos);

    std::vector<std::uint8_t> outside = bytes;
    // Only the low byte of the offset changes. The 6 bytes of 'A' would then end at 7 + 6 = 13,
    // past the 8 there are.
    outside[774 + 2 * 'A'] = 7;  // 'A' would run past the 8-byte bitmap
    EXPECT_FALSE(parseFontFile(outside, back, error));
    EXPECT_NE(error.find("glyph 65"), std::string::npos);
}

}  // namespace
}  // namespace zarkon

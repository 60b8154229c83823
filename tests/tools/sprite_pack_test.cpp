/*
 * Tests both ends of the sprite path: compileSprites, which builds a SpritePack from a legend and
 * drawn text, and encodeSpritePack, which lays a pack out as 16-bit words. The writer tests put
 * known values into the images and look for them at worked-out byte offsets, so a changed section
 * order or interleave shows up as a wrong number. The compiler tests start from one complete
 * source, everyImage(), and alter one piece of it for each mistake.
 */
#include "tools/asset_builder/sprite_pack_writer.h"

#include <gtest/gtest.h>

#include "tools/asset_builder/asset_error.h"
#include "tools/asset_builder/sprite_compiler.h"

namespace zarkon {
namespace {

// Every image filled with its own number (1..32, in the order of the
// SpritePack), except for its last pixel, which is 100 + that number.
SpritePack numberedPack() {
    SpritePack p;
    int n = 0;
    // n is shared by all the calls below, so their order gives each image its number. Moving a
    // line renumbers the images after it and breaks the numbers expected by the layout test.
    auto fill = [&n](auto& image) {
        ++n;
        std::fill(image.begin(), image.end(), static_cast<std::uint8_t>(n));
        // A different last pixel lets the tests find where an image ends: image 12 holds 12
        // everywhere except for a final 112.
        image.back() = static_cast<std::uint8_t>(100 + n);
    };
    for (auto& i : p.shipImages) fill(i);           // 1..8
    for (auto& i : p.bigRockImages) fill(i);        // 9..11
    for (auto& i : p.smallRockImages) fill(i);      // 12..14
    fill(p.strayRockImage);                         // 15
    fill(p.emptySlotImage);                         // 16
    for (auto& i : p.rockBurstImages) fill(i);      // 17..20
    fill(p.shieldFlashImage);                       // 21
    for (auto& i : p.bigRockBurstImages) fill(i);   // 22..24
    for (auto& i : p.shipExplosionImages) fill(i);  // 25..27
    fill(p.batteryImage);                           // 28
    fill(p.starImage);                              // 29
    return p;
}

// Takes the low byte of each 16-bit little-endian word, starting at byte offset from. The high
// bytes are checked separately in the layout test.
std::vector<int> lowBytes(const std::vector<std::uint8_t>& file, std::size_t from,
                          std::size_t words) {
    std::vector<int> v;
    for (std::size_t i = 0; i < words; ++i) v.push_back(file[from + 2 * i]);
    return v;
}

TEST(SpritePackWriter, LaysOutTheSixSectionsWithTheirInterleave) {
    const std::vector<std::uint8_t> file = encodeSpritePack(numberedPack());
    // Pixels by section: 8 * 81 + 12 * 196 + 121 + 6 * 400 + 60 + 25 = 5606 words, or 11212 bytes.
    ASSERT_EQ(file.size(), 11212u);
    for (std::size_t i = 1; i < file.size(); i += 2) ASSERT_EQ(file[i], 0) << "high byte at " << i;

    // A: the top-left pixels of the eight headings, then pixel 1 of each.
    EXPECT_EQ(lowBytes(file, 0, 8), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The last pixel, 80, of the 9 by 9 ships: 80 * 8 words * 2 bytes = 1280. Eight more words end
    // the section at 1296.
    EXPECT_EQ(lowBytes(file, 1280, 8), (std::vector<int>{101, 102, 103, 104, 105, 106, 107, 108}));
    // B at 1296: big and small rock of each kind side by side, then the
    // stray rock, the empty slot and the four bursts.
    EXPECT_EQ(lowBytes(file, 1296, 12),
              (std::vector<int>{9, 12, 10, 13, 11, 14, 15, 16, 17, 18, 19, 20}));
    // Pixel 195, the last of a 14 by 14 image: 1296 + 195 * 12 * 2 = 5976.
    EXPECT_EQ(lowBytes(file, 5976, 12),
              (std::vector<int>{109, 112, 110, 113, 111, 114, 115, 116, 117, 118, 119, 120}));
    // C at 6000: the shield flash, plain.
    EXPECT_EQ(lowBytes(file, 6000, 1), (std::vector<int>{21}));
    // Pixel 120, the last of 11 by 11: 6000 + 120 * 2 = 6240.
    EXPECT_EQ(lowBytes(file, 6240, 1), (std::vector<int>{121}));
    // D at 6242: the big bursts, then the explosion frames.
    EXPECT_EQ(lowBytes(file, 6242, 6), (std::vector<int>{22, 23, 24, 25, 26, 27}));
    // Pixel 399, the last of 20 by 20, with six images interleaved: 6242 + 399 * 6 * 2 = 11030.
    EXPECT_EQ(lowBytes(file, 11030, 6), (std::vector<int>{122, 123, 124, 125, 126, 127}));
    // E at 11042 and F at 11162, plain; the file ends with the Star's
    // bottom-right pixel.
    EXPECT_EQ(lowBytes(file, 11042, 1), (std::vector<int>{28}));
    // Pixel 59, the last of 10 by 6: 11042 + 59 * 2 = 11160.
    EXPECT_EQ(lowBytes(file, 11160, 1), (std::vector<int>{128}));
    EXPECT_EQ(lowBytes(file, 11162, 1), (std::vector<int>{29}));
    // Pixel 24 of the 5 by 5 image: 11162 + 24 * 2 = 11210. Its high byte, at 11211, is the last
    // in the file.
    EXPECT_EQ(file[11210], 129);
}

TEST(SpritePackWriter, PutsPixelIOfImageJAtTheInterleavedWord) {
    SpritePack p;
    // Pixel (row 3, column 5) of small rock 1 (position 3 of section B).
    p.smallRockImages[1][3 * 14 + 5] = 77;
    const std::vector<std::uint8_t> file = encodeSpritePack(p);
    const std::size_t i = 3 * 14 + 5;
    // Here i is 47, so the byte is 1296 + 2 * (47 * 12 + 3) = 2430.
    EXPECT_EQ(file[1296 + 2 * (i * 12 + 3)], 77);
    // A single 77 in the whole file shows that the pixel is not also written somewhere else.
    EXPECT_EQ(std::count(file.begin(), file.end(), 77), 1);
}

// Each legend line is a character, its colour index and a name.
std::string legendText() { return ".  0  clear\nX  9  ink\no  12 other\n"; }

std::string drawing(int w, int h, char ch) {
    std::string s;
    for (int r = 0; r < h; ++r) s += std::string(w, ch) + "\n";
    return s;
}

// Every image drawn in '.', with the ship images in 'X'.
std::string everyImage() {
    std::string s;
    for (int k = 0; k < 8; ++k)
        s += "sprite shipImages " + std::to_string(k) + "\n" + drawing(9, 9, 'X');
    for (const char* t : {"bigRockImages", "smallRockImages"}) {
        for (int k = 0; k < 3; ++k)
            s += std::string("sprite ") + t + " " + std::to_string(k) + "\n" + drawing(14, 14, '.');
    }
    // Drawn in 'o' so that one image carries index 12, which the compiler test looks for.
    s += "sprite strayRockImage\n" + drawing(14, 14, 'o');
    s += "sprite emptySlotImage\n" + drawing(14, 14, '.');
    for (int k = 0; k < 4; ++k)
        s += "sprite rockBurstImages " + std::to_string(k) + "\n" + drawing(14, 14, '.');
    s += "sprite shieldFlashImage\n" + drawing(11, 11, '.');
    for (const char* t : {"bigRockBurstImages", "shipExplosionImages"}) {
        for (int k = 0; k < 3; ++k)
            s += std::string("sprite ") + t + " " + std::to_string(k) + "\n" + drawing(20, 20, '.');
    }
    s += "sprite batteryImage\n" + drawing(10, 6, '.');
    // This image must stay last: the "is not drawn" case cuts the source off at its heading and
    // would otherwise lose other images too.
    s += "sprite starImage\n" + drawing(5, 5, 'X');
    return s;
}

TEST(SpriteCompiler, FillsEachImageFromItsDrawing) {
    const SpriteLegend legend = parseSpriteLegend(legendText(), "legend.txt");
    const SpritePack pack = compileSprites(legend, {{"all.txt", everyImage()}});
    // The positions checked are the last pixels of their images, such as 9 * 9 - 1 = 80 and 14 *
    // 14 - 1 = 195, so each drawing has to be read down to its final row.
    EXPECT_EQ(pack.shipImages[7][80], 9);
    EXPECT_EQ(pack.strayRockImage[195], 12);
    EXPECT_EQ(pack.starImage[24], 9);
    EXPECT_EQ(pack.batteryImage[59], 0);
}

TEST(SpriteCompiler, NamesTheLineOfEachMistake) {
    const SpriteLegend legend = parseSpriteLegend(legendText(), "legend.txt");
    const std::string all = everyImage();
    // Changes the first match in a copy of the good source. The text in from must occur there:
    // otherwise find returns npos and replace throws std::out_of_range.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = all;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        std::string source;
        std::string message;
    };
    // Including the heading and its newline in the searched text ties a change to the first row
    // under that heading, since rows such as XXXXX also occur inside the ship drawings.
    const Case cases[] = {
        {replaced("sprite starImage\n", "sprite starImages\n"),
         "there is no sprite table \"starImages\""},
        {replaced("sprite starImage\nXXXXX", "sprite starImage\nXXXX"),
         "each row of starImage is 5 pixels wide, this one 4"},
        {replaced("sprite starImage\nXXXXX", "sprite starImage\nXXQXX"),
         "'Q' is not in the legend"},
        {replaced("sprite shipImages 7\n", "sprite shipImages 6\n"), "shipImages 6 is drawn twice"},
        {replaced("sprite shipImages 7\n", "sprite shipImages 8\n"), "8 is outside 0..7"},
        {replaced("sprite emptySlotImage\n..", "sprite emptySlotImage\nX."),
         "emptySlotImage must be fully transparent"},
        {all.substr(0, all.find("sprite starImage")), "starImage is not drawn"},
    };
    for (const Case& c : cases) {
        try {
            compileSprites(legend, {{"all.txt", c.source}});
            // Reached only when compileSprites returns normally, which means that the mistake went
            // unnoticed.
            ADD_FAILURE() << "accepted a drawing with: " << c.message;
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(SpriteCompiler, KeepsIndexZeroForTransparency) {
    // In turn: index 0 given to a character other than '.', '.' given another index, '#' as a
    // drawing character, and '.' listed twice. Parsing the legend must throw for each, before any
    // sprite is compiled.
    for (const char* legend : {"X 0 clear\n", ". 3 not clear\n", "# 5 hash\n", ". 0 a\n. 0 b\n"}) {
        EXPECT_THROW(parseSpriteLegend(legend, "legend.txt"), AssetError) << legend;
    }
}

}  // namespace
}  // namespace zarkon

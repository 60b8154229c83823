// The built fonts and sprites against the places and rules of the game.
#include <gtest/gtest.h>

#include <algorithm>

#include "built_assets.h"
#include "session/screen_texts.h"
#include "tools/asset_builder/text_layout.h"

namespace zarkon {
namespace {

using testing::builtAssets;

// Any font other than Title gives the body face. The reference stays valid between calls, since it
// points into the static object that builtAssets() returns.
const FontFile& fontOf(GameFont f) {
    return f == GameFont::Title ? builtAssets().titleFont : builtAssets().bodyFont;
}

std::string describe(const ScreenText& t) {
    return std::string(t.where) + " \"" + std::string(t.text) + "\" at (" + std::to_string(t.x) +
           ", " + std::to_string(t.y) + ")";
}

// Relies on the order of the built files: entry 0 is 1.zkn, the title face, and entry 1 is 2.zkn,
// the body face. Bit 0 of byte 2 is the capitalsOnly flag.
TEST(Fonts, HeadersAreThoseOfATitleAndABodyFace) {
    const std::vector<std::uint8_t>& title = builtAssets().files[0].bytes;
    const std::vector<std::uint8_t>& body = builtAssets().files[1].bytes;
    EXPECT_EQ(title[2] & 1, 1) << "1.zkn draws lower case with its capitals";
    EXPECT_EQ(body[2] & 1, 0);
    for (const auto* bytes : {&title, &body}) {
        FontFile back;
        std::string error;
        EXPECT_TRUE(parseFontFile(*bytes, back, error))
            << error;  // bitmap within 4096, glyphs inside it
        EXPECT_EQ(bytes->size(), 1288u + back.bitmap.size());
    }
    const FontFile& t = builtAssets().titleFont;
    const FontFile& b = builtAssets().bodyFont;
    EXPECT_GE(t.glyphHeight['Z'], 12);
    EXPECT_LE(t.glyphHeight['Z'], 16);
    EXPECT_GE(b.lineHeight, 8);
    EXPECT_LE(b.lineHeight, 10);
}

TEST(Fonts, TheBodyFaceDrawsEveryCharacterAPlayerCanType) {
    // Initials are stored as typed, so any printable character may be shown.
    for (int c = 33; c < 127; ++c) EXPECT_GT(builtAssets().bodyFont.glyphWidth[c], 0) << char(c);
    // And the score keeps its width as it grows.
    for (int c = '0'; c <= '9'; ++c)
        EXPECT_EQ(builtAssets().bodyFont.glyphWidth[c], builtAssets().bodyFont.glyphWidth['0']);
}

TEST(Fonts, EveryScreenTextFitsWhereTheGameDrawsIt) {
    for (const ScreenText& t : screenTexts()) {
        const TextLayout layout = layoutText(fontOf(t.font), t.text, t.x, t.y);
        // The message is evaluated only when the check fails, so front() is not reached on an
        // empty list.
        EXPECT_TRUE(layout.missing.empty())
            << describe(t) << ": no glyph for " << char(layout.missing.front());
        EXPECT_FALSE(layout.wrapped) << describe(t);
        // Without glyphs the bounds below would say nothing about the text, so the test stops
        // here.
        ASSERT_FALSE(layout.glyphs.empty()) << describe(t);
        EXPECT_GE(layout.left, t.inside.left) << describe(t);
        EXPECT_LE(layout.right, t.inside.right) << describe(t);
        EXPECT_GE(layout.top, t.inside.top) << describe(t);
        EXPECT_LE(layout.bottom, t.inside.bottom) << describe(t);
    }
}

TEST(Fonts, TheChosenDeviceMarkStandsClearOfItsLabel) {
    const TextLayout mark = layoutText(builtAssets().bodyFont, "[]", 130, 70);
    EXPECT_LT(mark.right, 149);
}

// The help page draws the ship in the gap of three spaces after "Rotate",
// "Move" and "Stop": the icon must not cover the words on either side.
TEST(Fonts, TheHelpPagesShipsSitInTheGapsLeftForThem) {
    struct Row {
        std::string_view text;
        int y, shipX;
    };
    const Row rows[] = {{"LEFT Key  -> Rotate   counter clockwise.", 35, 127},
                        {"RIGHT Key -> Rotate   clockwise.", 50, 127},
                        {"UP Key    -> Move   forward in the direction it", 65, 121},
                        {"DOWN Key  -> Stop   from moving.", 90, 121}};
    for (const Row& r : rows) {
        for (const PlacedGlyph& g : layoutText(builtAssets().bodyFont, r.text, 15, r.y).glyphs) {
            // The ship covers columns shipX to shipX + 8. At shipX 127 a glyph at 120 may be 7
            // wide, as it then ends on column 126, and the next may start at 136.
            const bool clear = g.x + g.width <= r.shipX || g.x >= r.shipX + 9;
            EXPECT_TRUE(clear) << r.text << ": '" << char(g.code) << "' at x " << g.x
                               << " under the ship at " << r.shipX;
        }
    }
}

// WCAG's 3:1, for pixel text seen at a distance.
constexpr double kReadable = 3.0;

// Panels and black have one known colour and are settled inside the switch. The picture cases only
// choose indices; the pixels under the text's laid-out box are then sampled from each of those
// pictures.
TEST(Colours, EveryTextReadsOverWhatItIsDrawnOn) {
    const auto& pictures = builtAssets().pictures;
    const FixedColours& fixed = builtAssets().fixedColours;
    for (const ScreenText& t : screenTexts()) {
        const double ink = testing::luminance(fixed.colour[t.colour]);
        std::vector<std::size_t> under;  // indices into the built pictures
        switch (t.backdrop) {
            case Backdrop::Panel:
                EXPECT_GE(testing::contrast(ink, testing::luminance(fixed.colour[1])), kReadable)
                    << describe(t);
                continue;
            case Backdrop::Black:
                // Against black the ratio is (ink + 0.05) / 0.05, so 3:1 asks for an ink luminance
                // of at least 0.10.
                EXPECT_GE(testing::contrast(ink, 0.0), kReadable) << describe(t);
                continue;
            case Backdrop::TitlePicture:
                under = {0};
                break;
            case Backdrop::MenuPicture:
                under = {1};
                break;
            case Backdrop::LevelPictures:
                under = {1, 2, 3, 4, 5, 6, 7};
                break;
        }
        // A star or two under a text does not spoil it: the text must stand
        // out from nine tenths of what lies under it.
        const TextLayout layout = layoutText(fontOf(t.font), t.text, t.x, t.y);
        for (const std::size_t i : under) {
            const Picture& p = pictures[i].second;
            std::vector<double> backdrop;
            for (int y = std::max(0, layout.top); y <= std::min(199, layout.bottom); ++y) {
                for (int x = layout.left; x <= layout.right; ++x) {
                    backdrop.push_back(testing::luminance(p.colours[p.pixels[y * 320 + x]]));
                }
            }
            std::sort(backdrop.begin(), backdrop.end());
            // With 1000 samples in ascending order this takes entry 900. For ink brighter than
            // that sample, the 900 before it are no brighter and so contrast at least as much.
            EXPECT_GE(testing::contrast(ink, backdrop[backdrop.size() * 9 / 10]), kReadable)
                << describe(t) << " over " << pictures[i].first;
        }
    }
}

// Picture 0, the title picture, is left out, and only the top 180 of the 200 rows count. Of their
// 57600 samples the median is entry 28800 and nearlyAll entry 56448, so about 2 percent of the
// field may be too bright for the bolt.
TEST(Colours, BoltsStandOutOverEveryLevelBackground) {
    const double bolt = testing::luminance(builtAssets().fixedColours.colour[59]);
    for (std::size_t i = 1; i < builtAssets().pictures.size(); ++i) {
        const Picture& p = builtAssets().pictures[i].second;
        std::vector<double> field;
        for (int y = 0; y < 180; ++y) {
            for (int x = 0; x < 320; ++x)
                field.push_back(testing::luminance(p.colours[p.pixels[y * 320 + x]]));
        }
        std::sort(field.begin(), field.end());
        const double median = field[field.size() / 2];
        const double nearlyAll = field[field.size() * 98 / 100];
        EXPECT_LT(median, 0.02) << builtAssets().pictures[i].first << ": the field is not dark";
        EXPECT_GE(testing::contrast(bolt, nearlyAll), kReadable) << builtAssets().pictures[i].first;
    }
}

// 0 stands for an empty pixel in the sprite tests below. The range stops short of 59, the colour
// of the bolts, and of the entries from 64 up that the pictures paint with.
bool isSpriteColour(int c) {
    return c == 0 || (c >= 5 && c <= 58 && c != 12 && c != 14 && c != 16);
}

TEST(Sprites, UseOnlyTheSharedSpriteColours) {
    const SpritePack& s = builtAssets().sprites;
    // The ASSERT leaves only the lambda, so one bad image does not keep the images after it from
    // being checked.
    auto check = [](std::span<const std::uint8_t> image, const char* what) {
        for (const std::uint8_t p : image)
            ASSERT_TRUE(isSpriteColour(p)) << what << " uses colour " << int(p);
        EXPECT_GT(std::count_if(image.begin(), image.end(), [](std::uint8_t p) { return p != 0; }),
                  0)
            << what;
    };
    for (const auto& i : s.shipImages) check(i, "ship");
    for (const auto& i : s.bigRockImages) check(i, "big rock");
    for (const auto& i : s.smallRockImages) check(i, "small rock");
    check(s.strayRockImage, "stray rock");
    for (const auto& i : s.rockBurstImages) check(i, "burst");
    for (const auto& i : s.bigRockBurstImages) check(i, "big burst");
    for (const auto& i : s.shipExplosionImages) check(i, "explosion");
    check(s.shieldFlashImage, "shield flash");
    check(s.batteryImage, "battery");
    check(s.starImage, "star");
    EXPECT_TRUE(std::all_of(s.emptySlotImage.begin(), s.emptySlotImage.end(),
                            [](std::uint8_t p) { return p == 0; }));
}

TEST(Sprites, TheShipTurnsAboutItsMiddleInQuarterTurns) {
    const auto& ships = builtAssets().sprites.shipImages;
    // Image k + 2 must be image k after one quarter turn: the middle (4, 4) stays put and (4, 0)
    // goes to (8, 4). The pairs chain 0, 2, 4, 6 and 1, 3, 5, 7; the turn from 6 back to 0
    // follows, as four quarter turns give the start.
    for (int k = 0; k + 2 < 8; ++k) {
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                // A quarter turn clockwise takes (x, y) to (8 - y, x).
                ASSERT_EQ(ships[k + 2][x * 9 + (8 - y)], ships[k][y * 9 + x])
                    << "heading " << k + 2;
            }
        }
    }
    // The turns tie together only images of the same parity, so this check is what tells the odd
    // headings from the even ones.
    EXPECT_NE(ships[0], ships[1]);
}

TEST(Sprites, TheShieldFlashLeavesTheShipVisible) {
    const auto& flash = builtAssets().sprites.shieldFlashImage;
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 11; ++x) {
            // The disc of radius 3 about the middle cell (5, 5): (8, 5) gives 9 and must be empty,
            // (8, 6) gives 10 and is free.
            if ((x - 5) * (x - 5) + (y - 5) * (y - 5) <= 9) {
                EXPECT_EQ(flash[y * 11 + x], 0) << x << "," << y;
            }
        }
    }
}

// Small and stray rocks are hit from column 2 to 10 and row 2 to 9 of their
// cell; drawn far outside that they would be shot where nothing shows.
TEST(Sprites, SmallRocksLieWhereBoltsHitThem) {
    const SpritePack& s = builtAssets().sprites;
    for (const auto* image :
         {&s.smallRockImages[0], &s.smallRockImages[1], &s.smallRockImages[2], &s.strayRockImage}) {
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 14; ++x) {
                if ((*image)[y * 14 + x] != 0) {
                    // Allows one pixel of ink beyond the hit area on each side: columns 2 to 10
                    // become 1 to 11, rows 2 to 9 become 1 to 10.
                    EXPECT_TRUE(x >= 1 && x <= 11 && y >= 1 && y <= 10)
                        << "ink at " << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace zarkon

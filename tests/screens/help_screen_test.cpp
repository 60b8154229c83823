#include "screens/help_screen.h"

#include <gtest/gtest.h>

#include "tests/screens/screen_test_rig.h"

namespace zarkon {
namespace {

using namespace zarkon::testing;

struct ExpectedLine {
    std::int16_t x, y;
    std::string_view text;
};

// The page as the player must see it, spaces and all.
constexpr ExpectedLine kExpectedLines[] = {
    {15, 35, "LEFT Key  -> Rotate   counter clockwise."},
    {15, 50, "RIGHT Key -> Rotate   clockwise."},
    {15, 65, "UP Key    -> Move   forward in the direction it"},
    {15, 75, "             is pointing."},
    {15, 90, "DOWN Key  -> Stop   from moving."},
    {15, 105, "CTRL Key  -> Jump to a position on the screen."},
    {15, 120, "SPACE Key -> Fire."},
    {15, 135, "Extra ship every 50,000 points."},
    {35, 155, "<- Run into battery and gain back shield."},
    {35, 170, "<- Star of Destruction.  Loose shield."},
    {15, 185, "Object: Use your ship to shoot all of the zarkons"},
    {15, 195, "        before they run into you."},
};

TEST(HelpScreen, DrawsTheFramedPageWithItsTextsAndPictures) {
    ScreenRig rig;
    // Transparent corners show that the pictures are masked.
    rig.machine.sprites.shipImages[0][0] = 0;
    rig.machine.sprites.shipImages[1].fill(50);  // other headings must not appear
    rig.tap(2000, kScanEnter);
    showHelp(rig.machine);

    ScreenBuffer page{};
    FrameBufferKit::drawLine(1, 1, 318, 1, 12, page);
    FrameBufferKit::drawLine(1, 1, 1, 199, 12, page);
    FrameBufferKit::drawLine(318, 1, 318, 199, 12, page);
    FrameBufferKit::drawLine(1, 199, 318, 199, 12, page);
    overlay(page, rig.textAlone("1.zkn", 90, 17, "ON-LINE HELP", 2));
    for (const auto& line : kExpectedLines)
        overlay(page, rig.textAlone("2.zkn", line.x, line.y, line.text, 14));
    FrameBufferKit kit(rig.pc);
    kit.setDrawTarget(page);
    for (auto [x, y] : {std::pair{127, 28}, {127, 43}, {121, 58}, {121, 83}})
        kit.blitMasked(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 9, 9,
                       rig.machine.sprites.shipImages[0].data());
    kit.blitMasked(15, 145, 10, 6, rig.machine.sprites.batteryImage.data());
    kit.blitMasked(20, 165, 5, 5, rig.machine.sprites.starImage.data());

    EXPECT_TRUE(sameRegion(rig.machine.drawBuffer, page, 0, 0, 320, 200));
    EXPECT_EQ(rig.host.lastVideo, std::vector<std::uint8_t>(rig.machine.drawBuffer.begin(),
                                                            rig.machine.drawBuffer.end()));
    // Spot checks that do not lean on the renderer: frame, a picture, ink.
    EXPECT_EQ(countInRow(rig.machine.drawBuffer, 1, 1, 318, 12), 318);
    EXPECT_EQ(pixelAt(rig.machine.drawBuffer, 127, 28), 0);
    EXPECT_EQ(pixelAt(rig.machine.drawBuffer, 128, 28), 40);
    EXPECT_EQ(pixelAt(rig.machine.drawBuffer, 24, 150), 41);
    EXPECT_GT(countInRow(rig.machine.drawBuffer, 35 - 6, 15, 120, 14),
              0);  // top row of line a's glyphs
    EXPECT_FALSE(rig.pc.kbhit());
}

TEST(HelpScreen, WaitsForAKeyAndFadesTheDisplayIn) {
    ScreenRig rig;
    rig.tapGrey(3000, kScanUp);
    showHelp(rig.machine);
    EXPECT_GE(rig.nowMs(), 3000u);
    // Faded in: the display holds the top fade level of the picture's palette.
    std::vector<std::uint8_t> shown;
    for (auto v : rig.machine.masterPalette)
        shown.push_back(static_cast<std::uint8_t>((31 * v) >> 5));
    EXPECT_EQ(rig.host.lastDac, shown);
    EXPECT_FALSE(rig.pc.kbhit());
}

TEST(HelpScreen, EveryLineFitsOnOneLineInTheGameFont) {
    GameDirectory gameFiles(ZARKON_GAME_DIR);
    ASSERT_TRUE(gameFiles.readFile("2.zkn", kFontFileLimit))
        << "2.zkn is missing: the build makes it (target game_data)";
    ScreenRig rig;
    rig.machine.text.loadFont(gameFiles, "2.zkn");
    for (const auto& line : kExpectedLines) {
        rig.machine.text.setTextPosition(line.x, line.y);
        rig.machine.text.drawText(line.text);
        // A line too wide for the page would wrap onto the next one.
        EXPECT_EQ(rig.machine.text.getTextY(), line.y) << line.text;
    }
}

}  // namespace
}  // namespace zarkon

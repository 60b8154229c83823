/*
 * Runs the high score view and the initials entry screen with scheduled keys, then compares the
 * draw buffer with pages drawn here and the saved files with exact bytes. enterHighScore places
 * the score, collects three initials, saves names.dat and score.dat, and ends on the view screen,
 * which needs one more key to return. That is why most entry tests schedule a key at 5000 ms after
 * the typing.
 */
#include "screens/high_score_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/screens/screen_test_rig.h"

namespace zarkon {
namespace {

using namespace zarkon::testing;
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

const Bytes kDefaultNames = bytesOf("UboUboUboUboUbo");
// Five words, low byte first, holding hundreds of points: F4 01 is 500, so 50,000 points, and the
// rest are 40,000 down to 10,000.
const Bytes kDefaultScores{0xF4, 0x01, 0x90, 0x01, 0x2C, 0x01, 0xC8, 0x00, 0x64, 0x00};

// The view screen as it must look for a table: the frame, the two titles
// and a row of initials and a seven-digit score every 25 pixels.
ScreenBuffer expectedViewScreen(ScreenRig& rig, const HighScoreTable& table) {
    ScreenBuffer page{};
    FrameBufferKit::drawLine(1, 1, 318, 1, 12, page);
    FrameBufferKit::drawLine(1, 1, 1, 199, 12, page);
    FrameBufferKit::drawLine(318, 1, 318, 199, 12, page);
    FrameBufferKit::drawLine(1, 199, 318, 199, 12, page);
    overlay(page, rig.textAlone("1.zkn", 90, 20, "HIGH SCORES", 2));
    overlay(page, rig.textAlone("2.zkn", 90, 40, "THE BEST OF THE BEST", 12));
    for (int i = 0; i < 5; ++i) {
        // The five rows fall at y = 75, 100, 125, 150 and 175.
        const auto y = static_cast<std::int16_t>(75 + 25 * i);
        char score[16];
        // Zeros fill the score to seven digits, so 20000 shows as 0020000.
        std::snprintf(score, sizeof score, "%07u", table.rows[i].score);
        overlay(page, rig.textAlone("2.zkn", 60, y, initialsText(table.rows[i].initials), 14));
        overlay(page, rig.textAlone("2.zkn", 200, y, score, 14));
    }
    return page;
}

TEST(HighScoreScreens, ViewScreenShowsTheRowsAndLeavesOnOneWholeKey) {
    ScreenRig rig;
    HighScoreTable table;
    table.rows[0] = {makeInitials("Zed"), 1'234'500};
    table.rows[3] = {makeInitials("a!9"), 20000};
    // The expected page is drawn from this copy, so a change the screen made to the table could
    // not hide itself.
    const HighScoreTable before = table;

    rig.tapGrey(2000, kScanDown);
    showHighScores(rig.machine, table);

    EXPECT_TRUE(
        sameRegion(rig.machine.drawBuffer, expectedViewScreen(rig, before), 0, 0, 320, 200));
    EXPECT_EQ(rig.host.lastVideo, std::vector<std::uint8_t>(rig.machine.drawBuffer.begin(),
                                                            rig.machine.drawBuffer.end()));
    EXPECT_EQ(table, before);
    // The arrow's scan code went with it; the menu gets nothing.
    EXPECT_FALSE(rig.pc.kbhit());
    // Viewing alone must not save anything.
    EXPECT_FALSE(rig.file("names.dat"));
}

TEST(HighScoreScreens, NewScoreTakesItsRowWithTheTypedInitials) {
    ScreenRig rig;
    HighScoreTable table;
    rig.putFile("names.dat", kDefaultNames);
    rig.putFile("score.dat", kDefaultScores);
    table.loadHighScores(rig.files);

    rig.type(2000, "abc");
    rig.tap(5000, kScanEnter);  // leaves the view screen
    // 30000 equals the third score and still goes above it: the old 30000 and 20000 move down one
    // row and 10000 drops off the end.
    enterHighScore(rig.machine, table, 30000);

    EXPECT_EQ(initialsText(table.rows[2].initials), "abc");
    EXPECT_EQ(table.rows[2].score, 30000u);
    EXPECT_EQ(initialsText(table.rows[3].initials), "Ubo");
    EXPECT_EQ(table.rows[3].score, 30000u);
    EXPECT_EQ(table.rows[4].score, 20000u);
    EXPECT_EQ(rig.file("names.dat"), bytesOf("UboUboabcUboUbo"));
    // The new row is 30000 / 100 = 300, or 2C 01, followed by the same value from the row it
    // pushed down.
    EXPECT_EQ(rig.file("score.dat"),
              (Bytes{0xF4, 0x01, 0x90, 0x01, 0x2C, 0x01, 0x2C, 0x01, 0xC8, 0x00}));
    // The view screen came last, the new row third, at y = 125.
    EXPECT_TRUE(sameRegion(rig.machine.drawBuffer, expectedViewScreen(rig, table), 0, 0, 320, 200));
    // The clock shows that the view screen really waited for the Enter at 5000 ms.
    EXPECT_GE(rig.nowMs(), 5000u);
}

TEST(HighScoreScreens, EntryPageShowsTheScoreAndEachInitialAsItIsTyped) {
    ScreenRig rig;
    HighScoreTable table;
    rig.type(2000, "Ab");
    // Stopping between the second and third key freezes the entry page for comparison; after a
    // third key the view screen would replace it.
    rig.quitAt(2500);  // waiting for the third key
    EXPECT_THROW(enterHighScore(rig.machine, table, 41200), ProgramExit);

    ScreenBuffer page{};
    FrameBufferKit::drawLine(1, 1, 318, 1, 12, page);
    FrameBufferKit::drawLine(1, 1, 1, 199, 12, page);
    FrameBufferKit::drawLine(318, 1, 318, 199, 12, page);
    FrameBufferKit::drawLine(1, 199, 318, 199, 12, page);
    overlay(page, rig.textAlone("1.zkn", 90, 20, "HIGH SCORES", 2));
    overlay(page, rig.textAlone("1.zkn", 55, 45, "CONGRATULATIONS", 14));
    overlay(page, rig.textAlone("2.zkn", 40, 65, "You have made the high scores honors list", 1));
    overlay(page, rig.textAlone("2.zkn", 50, 100, "Initials", 16));
    overlay(page, rig.textAlone("2.zkn", 170, 100, "Score", 16));
    overlay(page, rig.textAlone("2.zkn", 170, 120, "0041200", 12));
    // The three placeholders lie 7 pixels below the initials and stay visible under letters
    // already typed.
    overlay(page, rig.textAlone("2.zkn", 60, 127, "===", 12));
    overlay(page, rig.textAlone("2.zkn", 60, 120, "Ab", 12));
    EXPECT_TRUE(sameRegion(rig.machine.drawBuffer, page, 0, 0, 320, 200));
    EXPECT_EQ(rig.host.lastVideo, std::vector<std::uint8_t>(rig.machine.drawBuffer.begin(),
                                                            rig.machine.drawBuffer.end()));
    // Placed already, saved only after the third key.
    EXPECT_EQ(table.rows[1].score, 41200u);
    // The table is changed before typing ends but the files are not, so quitting here leaves
    // nothing on disk.
    EXPECT_FALSE(rig.file("names.dat"));
}

TEST(HighScoreScreens, OnlyKeysWithACharacterOtherThanLineFeedBecomeInitials) {
    ScreenRig rig;
    HighScoreTable table;
    rig.type(2000, "a");
    // A key without a character arrives as 0 and then a code. Both have to be discarded together,
    // or the 72 would be stored as the letter H.
    rig.tapGrey(2100, kScanUp);     // 0, 72 ('H')
    rig.tap(2200, kScanF9);         // 0, 0x43 ('C')
    rig.tap(2300, kScanBackspace);  // 8: stored like a letter
    rig.ctrlEnter(2400);            // 10
    rig.type(2500, "c");
    rig.tap(5000, kScanEscape);
    enterHighScore(rig.machine, table, 30000);

    // The Up arrow, F9 and Ctrl+Enter add nothing, so "c" is the third initial. The fourth byte
    // stays 0.
    const Initials expected{'a', 8, 'c', 0};
    EXPECT_EQ(table.rows[2].initials, expected);
    const auto names = rig.file("names.dat");
    ASSERT_TRUE(names);
    // Names take three bytes a row with no separator, so the third row is bytes 6 to 8.
    EXPECT_EQ(Bytes(names->begin() + 6, names->begin() + 9), (Bytes{'a', 8, 'c'}));
    // Backspace has no glyph and erases nothing: two glyphs show.
    EXPECT_TRUE(sameRegion(rig.machine.drawBuffer, rig.textAlone("2.zkn", 60, 125, "ac", 14), 2,
                           112, 190, 130));
}

TEST(HighScoreScreens, KeysTypedBeforeTheEntryScreenOpensAreDropped) {
    ScreenRig rig;
    HighScoreTable table;
    rig.type(0, "xyz", 20);
    // Lets the clock pass the three early keys so that they are waiting in the keyboard buffer;
    // the check below proves it, as the test would otherwise show nothing.
    rig.pc.delay(500);
    ASSERT_TRUE(rig.pc.kbhit());

    rig.type(2000, "Ann");
    rig.tap(5000, kScanEnter);
    // 10000 ties with the last row, which is enough to take it.
    enterHighScore(rig.machine, table, 10000);
    EXPECT_EQ(initialsText(table.rows[4].initials), "Ann");
    EXPECT_EQ(rig.file("names.dat"), bytesOf("UboUboUboUboAnn"));
}

TEST(HighScoreScreens, FailedSavesKeepTheOldFilesAndTheScreenGoesOn) {
    for (const auto fault : kSaveFaults) {
        ScreenRig rig;
        rig.putFile("names.dat", kDefaultNames);
        rig.putFile("score.dat", kDefaultScores);
        HighScoreTable table;
        table.loadHighScores(rig.files);
        // The fault is set only after the table has been loaded, so it meets the save and not the
        // reading.
        rig.files.fault = fault;

        rig.type(2000, "abc");
        rig.tap(5000, kScanEnter);
        ::testing::internal::CaptureStderr();
        enterHighScore(rig.machine, table, 30000);
        const std::string said = ::testing::internal::GetCapturedStderr();

        EXPECT_NE(
            said.find("could not save names.dat and score.dat in " + rig.scratch.path().string()),
            std::string::npos)
            << faultName(fault) << ": " << said;
        // Two files are involved, so the check asks only that saving was attempted.
        EXPECT_GE(rig.files.writes, 1) << faultName(fault);
        // Both files must keep their old contents together: new names beside old scores would
        // credit points to the wrong player.
        EXPECT_EQ(rig.file("names.dat"), kDefaultNames) << faultName(fault);
        EXPECT_EQ(rig.file("score.dat"), kDefaultScores) << faultName(fault);
        EXPECT_TRUE(holdsOnly(rig.scratch.path(), {"1.zkn", "2.zkn", "names.dat", "score.dat"}))
            << faultName(fault);
        // The table in memory keeps the new row despite the failed save, and the view screen still
        // shows it.
        EXPECT_EQ(initialsText(table.rows[2].initials), "abc") << faultName(fault);
        EXPECT_TRUE(
            sameRegion(rig.machine.drawBuffer, expectedViewScreen(rig, table), 0, 0, 320, 200))
            << faultName(fault);
    }
}

}  // namespace
}  // namespace zarkon

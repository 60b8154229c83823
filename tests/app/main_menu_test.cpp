/*
 * Drives the main menu with timed key presses on a test rig and checks the selected entry, the run
 * flags, the pixels drawn and the speed file. Keys and the quit time are queued before the menu is
 * entered, because the call holds control until the menu ends. A run ends either normally, through
 * START NEW GAME or EXIT TO DOS, or by ProgramExit at the queued quit time, which lets a test look
 * at a menu still running. Expected pictures are composed in separate buffers and compared region
 * by region. The speed file's reader and writer are also called directly, without a menu.
 */
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/screens/screen_test_rig.h"

namespace zarkon {
namespace {

using namespace zarkon::testing;
using Bytes = std::vector<std::uint8_t>;

using Key = ScreenRig::Key;

// Keys 50 ms apart from `at`; the menu takes one a pass.
std::uint64_t press(ScreenRig& rig, std::vector<Key> keys, std::uint64_t at = 100) {
    return rig.press(at, keys, 50);
}

// From START NEW GAME: up to EXIT TO DOS, which ends the menu.
const std::vector<Key> kExit = {Key::up, Key::enter};

// The left list is taken by value and extended, so shared lists such as kExit stay unchanged.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A count of 0 gives an empty list, which the case with no Down presses relies on.
std::vector<Key> times(int n, Key key) {
    return std::vector<Key>(static_cast<std::size_t>(n), key);
}

// Low byte first, as speed.dat stores its word: 200 becomes C8 00.
Bytes wordBytes(int value) {
    return {static_cast<std::uint8_t>(value & 0xFF),
            static_cast<std::uint8_t>((value >> 8) & 0xFF)};
}

// Runs the menu until `quitMs` and keeps what it drew last.
void runUntil(ScreenRig& rig, std::uint64_t quitMs) {
    // The quit time must be set before the call, since nothing else ends a menu whose keys choose
    // no final entry. If the menu returns by itself, the expected throw is missing and the test
    // fails.
    rig.quitAt(quitMs);
    HighScoreTable table;
    EXPECT_THROW(runMainMenu(rig.machine, table), ProgramExit);
}

TEST(MainMenu, SpeedKeysStepByFiveWithinTheirBoundsAndSaveEachTime) {
    struct Case {
        const char* what;
        float start;
        std::vector<Key> keys;
        float end;
    };
    const Case cases[] = {
        {"F10 at 0 stays 0", 0.0f, {Key::f10}, 0.0f},
        {"F9 from 195", 195.0f, {Key::f9}, 200.0f},
        {"F9 twice from 195", 195.0f, {Key::f9, Key::f9}, 200.0f},
        {"F10 from 200", 200.0f, {Key::f10}, 195.0f},
        {"forty F10 from 200", 200.0f, times(40, Key::f10), 0.0f},
        {"F9 from 20", 20.0f, {Key::f9}, 25.0f},
        {"F9 from 197.5 stops at 200", 197.5f, {Key::f9}, 200.0f},
        {"F10 from 2.5 stops at 0", 2.5f, {Key::f10}, 0.0f},
    };
    for (const Case& c : cases) {
        ScreenRig rig;
        rig.putFile("speed.dat", {0x63, 0x00});  // something else, to see it rewritten
        rig.machine.program.frameDelay = c.start;
        // kExit makes the menu return normally, so no quit time is needed here.
        press(rig, c.keys + kExit);
        HighScoreTable table;
        runMainMenu(rig.machine, table);
        EXPECT_EQ(rig.machine.program.frameDelay, c.end) << c.what;
        EXPECT_EQ(rig.file("speed.dat"), wordBytes(static_cast<int>(c.end))) << c.what;
        // A press that changes nothing at a bound still saves: F9 twice from 195 reaches 200 on
        // the first press and yet counts two writes. The two keys of kExit add none.
        EXPECT_EQ(rig.files.writes, static_cast<int>(c.keys.size())) << c.what;
    }
}

TEST(MainMenu, SpeedKeysWithShiftCtrlOrAltAreOtherKeys) {
    const std::uint8_t kScanAlt = 0x38;
    for (std::uint8_t modifier : {kScanLeftShift, kScanCtrl, kScanAlt}) {
        for (std::uint8_t fkey : {kScanF9, kScanF10}) {
            ScreenRig rig;
            rig.machine.program.frameDelay = 100.0f;
            // The modifier goes down before the function key and comes up at 140 ms, ahead of the
            // exit keys at 200 ms, so that those arrive unmodified.
            rig.host.pushKeys(100 * kMs, {modifier});
            rig.tap(105, fkey);
            rig.host.pushKeys(140 * kMs, {static_cast<std::uint8_t>(modifier | kBreak)});
            press(rig, kExit, 200);
            HighScoreTable table;
            runMainMenu(rig.machine, table);
            EXPECT_EQ(rig.machine.program.frameDelay, 100.0f) << int(modifier) << " " << int(fkey);
            // The write count also catches a save of the unchanged delay, which the check on the
            // value alone would miss.
            EXPECT_EQ(rig.files.writes, 0) << int(modifier) << " " << int(fkey);
        }
    }
}

// 17.9 must give 17, not the rounded 18. The second write then has to replace the first one's word
// completely.
TEST(MainMenu, SpeedFileHoldsTheDelayTruncatedToWholeMilliseconds) {
    ScreenRig rig;
    rig.machine.program.frameDelay = 17.9f;  // a level may leave such a value behind
    EXPECT_TRUE(writeSpeedFile(rig.files, rig.machine.program.frameDelay));
    EXPECT_EQ(rig.file("speed.dat"), wordBytes(17));
    rig.machine.program.frameDelay = 200.0f;
    writeSpeedFile(rig.files, rig.machine.program.frameDelay);
    EXPECT_EQ(rig.file("speed.dat"), (Bytes{0xC8, 0x00}));
}

TEST(MainMenu, SpeedBarAlongTheBottomRowShowsHowFastTheGameRuns) {
    struct Case {
        float delay;
        int lastX;  // the bar covers x = 20 .. lastX
    };
    // The expected ends follow 300 - 1.4 * delay: a delay of 195 gives 300 - 273 = 27. A longer
    // delay means a slower game and a shorter bar, down to the single pixel at x = 20.
    for (const Case c : {Case{100.0f, 160}, Case{0.0f, 300}, Case{200.0f, 20}, Case{20.0f, 272},
                         Case{195.0f, 27}}) {
        ScreenRig rig;
        rig.machine.program.frameDelay = c.delay;
        rig.machine.drawBuffer.fill(59);  // the row must be cleared, not just drawn on
        runUntil(rig, 100);
        // Both ends count, so x = 20 to lastX is lastX - 19 pixels: 141 for a delay of 100.
        EXPECT_EQ(countInRow(rig.machine.drawBuffer, 199, 20, c.lastX, 59), c.lastX - 19)
            << c.delay;
        // The rest of the track up to x = 300 must be black. At delay 0 the bar fills it all, the
        // range is empty and the expected count is 0.
        EXPECT_EQ(countInRow(rig.machine.drawBuffer, 199, c.lastX + 1, 300, 0), 300 - c.lastX)
            << c.delay;
    }
}

TEST(MainMenu, UpAndDownWrapRoundTheFiveEntries) {
    {
        // Up from entry 1 wraps to 5. Entry n has its bar's test pixel at y = 61 + 20 * (n - 1),
        // so 141 belongs to the fifth and 61 to the first, which must be back in the panel's
        // colour 1.
        ScreenRig rig;
        press(rig, {Key::up});
        runUntil(rig, 500);
        EXPECT_EQ(rig.machine.program.menuItem, 5);
        EXPECT_EQ(pixelAt(rig.machine.drawBuffer, 106, 141), 0);  // the bar behind EXIT TO DOS
        EXPECT_EQ(pixelAt(rig.machine.drawBuffer, 106, 61), 1);
    }
    {
        ScreenRig rig;
        rig.machine.program.menuItem = 5;
        press(rig, {Key::down});
        runUntil(rig, 500);
        EXPECT_EQ(rig.machine.program.menuItem, 1);
    }
    {
        // The selection goes 1, 2, 3, 2, and Escape must neither move it nor end the menu.
        ScreenRig rig;
        press(rig, {Key::down, Key::down, Key::up, Key::escape});  // Escape does nothing here
        runUntil(rig, 1000);
        EXPECT_EQ(rig.machine.program.menuItem, 2);
        EXPECT_TRUE(rig.machine.program.menuRunning);
    }
}

TEST(MainMenu, HighlightedEntryShowsOnABlackBarAndTheOthersOnThePanel) {
    ScreenRig rig;
    rig.machine.program.menuItem = 3;
    drawMenuScreen(rig.machine);
    // The quit time is counted from the rig's clock as it stands after the screen was drawn,
    // leaving the menu 100 ms to draw the highlight.
    runUntil(rig, rig.nowMs() + 100);

    const std::string_view texts[] = {"START NEW GAME", "ON-LINE HELP  ", "HIGH SCORES   ",
                                      "CONFIGURATION ", "EXIT TO DOS   "};
    // The expected panel is built by hand for entry 3: its bar starts at y = 60 + 20 * 2 = 100,
    // and its text is in colour 14 while the others use 3. The right and bottom limits of the
    // compared region are exclusive, so 100 + 130 gives 230.
    ScreenBuffer panel{};
    FrameBufferKit kit(rig.pc);
    kit.setDrawTarget(panel);
    kit.fillRect(100, 60, 130, 95, 1);
    kit.fillRect(105, 100, 120, 15, 0);
    for (int k = 0; k < 5; ++k)
        overlay(panel, rig.textAlone("2.zkn", 120, static_cast<std::int16_t>(70 + 20 * k), texts[k],
                                     k == 2 ? 14 : 3));
    EXPECT_TRUE(sameRegion(rig.machine.drawBuffer, panel, 100, 60, 230, 155));
    // The speed-key labels at the bottom.
    ScreenBuffer labels{};
    overlay(labels, rig.textAlone("2.zkn", 2, 197, "<F9> Slower", 4));
    overlay(labels, rig.textAlone("2.zkn", 250, 197, "<F10> Faster", 4));
    // The region stops after row 197, which keeps the speed bar in row 199 out of the comparison.
    EXPECT_TRUE(sameRegion(rig.machine.drawBuffer, labels, 0, 185, 320, 198));
    // What was last shown on the host must equal the draw buffer, so no drawing is left unshown.
    EXPECT_EQ(rig.host.lastVideo, std::vector<std::uint8_t>(rig.machine.drawBuffer.begin(),
                                                            rig.machine.drawBuffer.end()));
}

TEST(MainMenu, MenuScreenIsBuiltFromTheMenuPicture) {
    ScreenRig rig;
    // Only the screen is drawn and no menu pass runs, so all five entries are expected in colour 3
    // with no highlight bar.
    drawMenuScreen(rig.machine);
    EXPECT_EQ(pixelAt(rig.machine.drawBuffer, 5, 100), 77);
    EXPECT_EQ(countInRow(rig.machine.drawBuffer, 185, 0, 319, 0), 320);
    // Columns 80 to 244 inclusive are 165 pixels, and 87 to 238 are 152, so these rows must be
    // unbroken lines of one colour.
    EXPECT_EQ(countInRow(rig.machine.drawBuffer, 52, 80, 244, 1), 165);
    EXPECT_EQ(countInRow(rig.machine.drawBuffer, 164, 80, 244, 1), 165);
    EXPECT_EQ(countInRow(rig.machine.drawBuffer, 56, 87, 238, 12), 152);
    EXPECT_EQ(countInRow(rig.machine.drawBuffer, 157, 87, 238, 12), 152);
    ScreenBuffer title{};
    title.fill(77);
    overlay(title, rig.textAlone("1.zkn", 125, 20, "ZARKON", 2));
    EXPECT_TRUE(sameRegion(rig.machine.drawBuffer, title, 0, 0, 320, 50));
    ScreenBuffer entries{};
    entries.fill(1);
    for (int k = 0; k < 5; ++k)
        overlay(entries, rig.textAlone("2.zkn", 120, static_cast<std::int16_t>(70 + 20 * k),
                                       std::vector<std::string_view>{
                                           "START NEW GAME", "ON-LINE HELP", "HIGH SCORES",
                                           "CONFIGURATION", "EXIT TO DOS"}[k],
                                       3));
    EXPECT_TRUE(sameRegion(rig.machine.drawBuffer, entries, 100, 60, 230, 155));
    std::vector<std::uint8_t> shown;
    // The last palette sent is the master palette at 31/32, rounded down: a component of 63
    // arrives as 1953 >> 5 = 61.
    for (auto v : rig.machine.masterPalette)
        shown.push_back(static_cast<std::uint8_t>((31 * v) >> 5));
    EXPECT_EQ(rig.host.lastDac, shown);
    // The body font stays resident for the menu's passes and prompts.
    EXPECT_EQ(rig.machine.text.font().lineHeight, kBodyFontShape.lineHeight);
}

TEST(MainMenu, EachDownFromStartNewGameIsTheNextEntryAndTheFourthIsExitToDos) {
    // Zero presses are included to pin the starting entry at 1; four presses reach 5 without
    // wrapping.
    for (int downs = 0; downs <= 4; ++downs) {
        SCOPED_TRACE(downs);
        ScreenRig rig;
        press(rig, times(downs, Key::down));
        runUntil(rig, 1000);
        EXPECT_EQ(rig.machine.program.menuItem, downs + 1);
    }
    ScreenRig rig;
    press(rig, times(4, Key::down) + std::vector<Key>{Key::enter});
    HighScoreTable table;
    runMainMenu(rig.machine, table);
    EXPECT_FALSE(rig.machine.program.gameRunning);
    EXPECT_FALSE(rig.machine.program.programRunning);
}

TEST(MainMenu, StartNewGameAndExitToDosEndTheMenu) {
    {
        ScreenRig rig;
        // Up then Down crosses the wrap and comes back to entry 1, so Enter starts a game.
        press(rig, {Key::up, Key::down, Key::enter});
        HighScoreTable table;
        runMainMenu(rig.machine, table);
        EXPECT_FALSE(rig.machine.program.menuRunning);
        EXPECT_TRUE(rig.machine.program.gameRunning);
        EXPECT_TRUE(rig.machine.program.programRunning);
    }
    {
        ScreenRig rig;
        press(rig, kExit);
        HighScoreTable table;
        runMainMenu(rig.machine, table);
        EXPECT_FALSE(rig.machine.program.menuRunning);
        EXPECT_FALSE(rig.machine.program.gameRunning);
        EXPECT_FALSE(rig.machine.program.programRunning);
    }
}

TEST(MainMenu, EscapeAtACalibrationPromptReturnsToTheMenuWithoutAGame) {
    ScreenRig rig;
    // With input device 1, START NEW GAME asks for calibration first, so Enter at 100 ms opens the
    // prompt and Escape at 400 ms answers it.
    rig.machine.program.inputDevice = 1;
    drawMenuScreen(rig.machine);
    const std::uint64_t start = rig.nowMs();
    press(rig, {Key::enter}, start + 100);
    press(rig, {Key::escape}, start + 400);
    runUntil(rig, start + 3000);
    EXPECT_TRUE(rig.machine.program.menuRunning);
    EXPECT_TRUE(rig.machine.program.programRunning);
    EXPECT_EQ(rig.machine.program.menuItem, 1);
    // The menu was built again: the prompt's strip is black once more.
    EXPECT_EQ(countInRow(rig.machine.drawBuffer, 187, 0, 319, 0), 320);
    // Any pixel of colour 14 left in these rows would be a remnant of the prompt.
    for (int y = 180; y < 190; ++y)
        EXPECT_EQ(countInRow(rig.machine.drawBuffer, y, 0, 319, 14), 0) << y;
}

TEST(MainMenu, ScreensReturnToTheMenuWithTheEntryStillHighlighted) {
    struct Case {
        const char* what;
        int item;
        std::vector<Key> keysOnTheScreen;
    };
    const Case cases[] = {
        {"help", 2, {Key::enter}},
        {"high scores", 3, {Key::enter}},
        {"configuration", 4, {Key::escape}},
    };
    for (const Case& c : cases) {
        ScreenRig rig;
        rig.machine.program.menuItem = static_cast<std::int16_t>(c.item);
        press(rig, {Key::enter});
        // The key that leaves the screen is not taken by the menu as well.
        press(rig, c.keysOnTheScreen, 2000);
        runUntil(rig, 5000);
        EXPECT_EQ(rig.machine.program.menuItem, c.item) << c.what;
        EXPECT_TRUE(rig.machine.program.menuRunning) << c.what;
        ScreenBuffer title{};
        title.fill(77);
        overlay(title, rig.textAlone("1.zkn", 125, 20, "ZARKON", 2));
        EXPECT_TRUE(sameRegion(rig.machine.drawBuffer, title, 0, 0, 320, 50)) << c.what;
        // The bar must be behind the entry that opened the screen: y = 101 for high scores, entry
        // 3.
        EXPECT_EQ(pixelAt(rig.machine.drawBuffer, 106, 61 + 20 * (c.item - 1)), 0) << c.what;
    }
}

TEST(MainMenu, AFailedSpeedSaveKeepsTheOldFileAndTheMenuGoesOn) {
    for (const auto fault : kSaveFaults) {
        ScreenRig rig;
        // The old file agrees with the starting delay of 20, so a changed byte afterwards can only
        // come from a failed save.
        rig.putFile("speed.dat", wordBytes(20));
        rig.files.fault = fault;
        rig.machine.program.frameDelay = 20.0f;
        press(rig, std::vector<Key>{Key::f9, Key::f9} + kExit);
        ::testing::internal::CaptureStderr();
        HighScoreTable table;
        runMainMenu(rig.machine, table);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("could not save " + (rig.scratch.path() / "speed.dat").string()),
                  std::string::npos)
            << faultName(fault) << ": " << said;
        // Failed attempts count too: the second F9 tries again, and the delay in memory still goes
        // from 20 to 30.
        EXPECT_EQ(rig.files.writes, 2) << faultName(fault);
        EXPECT_EQ(rig.machine.program.frameDelay, 30.0f) << faultName(fault);
        EXPECT_EQ(rig.file("speed.dat"), wordBytes(20)) << faultName(fault);
        // No temporary file may stay behind next to the rig's two fonts and the old speed file.
        EXPECT_TRUE(holdsOnly(rig.scratch.path(), {"1.zkn", "2.zkn", "speed.dat"}))
            << faultName(fault);
        EXPECT_FALSE(rig.machine.program.programRunning) << faultName(fault);
    }
}

TEST(MainMenu, SpeedFileGivesTheDelayWithinItsRangeOrTheDefault) {
    struct Case {
        const char* what;
        std::optional<Bytes> file;
        float delay;
        bool complaint;
    };
    // The word is signed, low byte first: 2C 01 is 300 and is cut to 200, while FF FF is -1 and
    // becomes 0. Read as unsigned, the last two cases would end at 200 instead. A missing file is
    // normal and brings no message, unlike one too short to hold a word.
    const Case cases[] = {
        {"missing", std::nullopt, 20.0f, false},
        {"empty", Bytes{}, 20.0f, true},
        {"one byte", Bytes{0x05}, 20.0f, true},
        {"ten", Bytes{0x0A, 0x00}, 10.0f, false},
        {"zero", Bytes{0x00, 0x00}, 0.0f, false},
        {"two hundred", Bytes{0xC8, 0x00}, 200.0f, false},
        {"longer, first word counts", Bytes{0x0F, 0x00, 0x99}, 15.0f, false},
        {"three hundred", Bytes{0x2C, 0x01}, 200.0f, true},
        {"largest word", Bytes{0xFF, 0x7F}, 200.0f, true},
        {"minus one", Bytes{0xFF, 0xFF}, 0.0f, true},
        {"most negative", Bytes{0x00, 0x80}, 0.0f, true},
    };
    for (const Case& c : cases) {
        ScreenRig rig;
        // A value no case expects, so a reader that just handed back the old delay could not pass.
        rig.machine.program.frameDelay = 123.0f;
        if (c.file) rig.putFile("speed.dat", *c.file);
        ::testing::internal::CaptureStderr();
        rig.machine.program.frameDelay = readSpeedFile(rig.files);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(rig.machine.program.frameDelay, c.delay) << c.what;
        // Compared both ways: a needless complaint fails as surely as a missing one.
        EXPECT_EQ(said.find("speed.dat") != std::string::npos, c.complaint)
            << c.what << ": " << said;
    }
}

}  // namespace
}  // namespace zarkon

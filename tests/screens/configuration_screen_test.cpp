/*
 * Plays scheduled keys into the configuration screen and checks the chosen device in memory, the
 * bytes of config.dat and the pixels left in the draw buffer. Keys and any quit have to be
 * scheduled before showConfiguration is called, because the call returns only when the player
 * leaves and otherwise ends in ProgramExit. A reference box, painted independently by expectedBox,
 * serves the picture checks. The last test covers reading the file back through readConfigFile.
 */
#include "screens/configuration_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/screens/screen_test_rig.h"

namespace zarkon {
namespace {

using namespace zarkon::testing;
using Bytes = std::vector<std::uint8_t>;

using Key = ScreenRig::Key;

// The keys, 100 ms apart, from 1.5 s (when the page has faded in).
void press(ScreenRig& rig, std::initializer_list<Key> keys) { rig.press(1500, keys, 100); }

// The values index the lines table in expectedBox, so the two orders must agree.
enum class Row { keyboard, joystick, mainMenu };

// The box as it must look with a device chosen and an entry highlighted.
ScreenBuffer expectedBox(ScreenRig& rig, std::int16_t device, Row selected) {
    struct Line {
        std::string_view label;
        std::int16_t x, y, barY;
    };
    // Each bar starts 10 pixels above its label's y. The label of the last row is drawn with its
    // trailing spaces.
    const Line lines[] = {
        {"KEYBOARD", 150, 70, 60}, {"JOYSTICK", 150, 90, 80}, {"MAIN MENU   ", 130, 130, 120}};
    ScreenBuffer box{};
    FrameBufferKit kit(rig.pc);
    kit.setDrawTarget(box);
    // The panel covers x 100 to 229 and y 60 to 139, the same area the tests compare.
    kit.fillRect(100, 60, 130, 80, 1);
    for (const Line& line : lines)
        overlay(box, rig.textAlone("2.zkn", line.x, line.y, line.label, 3));
    // The mark sits on the row of the chosen device, whichever row is highlighted.
    const std::int16_t markY = device == 0 ? 70 : 90;
    overlay(box, rig.textAlone("2.zkn", 130, markY, "[]", 3));
    const Line& chosen = lines[static_cast<int>(selected)];
    // The bar blacks out whatever was drawn on its row, so the label, and the mark if it was
    // there, have to be drawn again on top in colour 14.
    kit.fillRect(105, chosen.barY, 120, 15, 0);
    overlay(box, rig.textAlone("2.zkn", chosen.x, chosen.y, chosen.label, 14));
    // With device 1 and KEYBOARD highlighted the mark is not redrawn: it stays on the JOYSTICK row
    // at y 90 in colour 3, below the bar that spans y 60 to 74.
    if ((selected == Row::keyboard && device == 0) || (selected == Row::joystick && device == 1))
        overlay(box, rig.textAlone("2.zkn", 130, chosen.y, "[]", 14));
    return box;
}

TEST(ConfigurationScreen, EnterOnADeviceSavesItAsTheFirstWordOfConfigDat) {
    struct Case {
        const char* what;
        std::int16_t before;
        std::initializer_list<Key> keys;
        std::int16_t after;
        Bytes file;
    };
    // The last case saves twice: Down and Enter choose 1, Up and Enter choose 0 again, and the
    // file must hold the later choice. Each list ends in Escape so that the call returns.
    const Case cases[] = {
        {"keyboard from joystick", 1, {Key::enter, Key::escape}, 0, {0x00, 0x00}},
        {"joystick", 0, {Key::down, Key::enter, Key::escape}, 1, {0x01, 0x00}},
        {"keyboard again", 0, {Key::enter, Key::escape}, 0, {0x00, 0x00}},
        {"joystick, then keyboard",
         0,
         {Key::down, Key::enter, Key::up, Key::enter, Key::escape},
         0,
         {0x00, 0x00}},
    };
    for (const Case& c : cases) {
        ScreenRig rig;
        rig.machine.program.inputDevice = c.before;
        press(rig, c.keys);
        showConfiguration(rig.machine);
        EXPECT_EQ(rig.machine.program.inputDevice, c.after) << c.what;
        // The device is stored as a 16-bit word, low byte first, so 1 becomes 01 00.
        EXPECT_EQ(rig.file("config.dat"), c.file) << c.what;
    }
}

TEST(ConfigurationScreen, EnterOnJoystickKeepsTheScreenOpenWithTheMarkMoved) {
    ScreenRig rig;
    press(rig, {Key::down, Key::enter});
    // The keys come at 1500 and 1600 ms, so the quit finds the screen idle, still waiting for
    // input.
    rig.quitAt(2500);
    EXPECT_THROW(showConfiguration(rig.machine), ProgramExit);
    EXPECT_EQ(rig.machine.program.inputDevice, 1);
    // The file is written on Enter itself, not on leaving, so it is there even though the screen
    // was cut short.
    EXPECT_EQ(rig.file("config.dat"), (Bytes{0x01, 0x00}));
    EXPECT_TRUE(
        sameRegion(rig.machine.drawBuffer, expectedBox(rig, 1, Row::joystick), 100, 60, 230, 140));
}

TEST(ConfigurationScreen, UpAndDownWrapRoundTheThreeEntries) {
    struct Case {
        const char* what;
        std::initializer_list<Key> keys;
        bool leftOnEnter;  // Enter came on MAIN MENU
    };
    // Counting the entries 0, 1, 2 from KEYBOARD, three Downs go 1, 2, 0 and two Ups go 2, 1. What
    // Enter then does reveals which entry was reached.
    const Case cases[] = {
        {"up from KEYBOARD is MAIN MENU", {Key::up, Key::enter}, true},
        {"down from JOYSTICK is MAIN MENU", {Key::down, Key::down, Key::enter}, true},
        {"down from MAIN MENU is KEYBOARD", {Key::down, Key::down, Key::down, Key::enter}, false},
        {"up from MAIN MENU is JOYSTICK", {Key::up, Key::up, Key::enter}, false},
    };
    for (const Case& c : cases) {
        ScreenRig rig;
        press(rig, c.keys);
        // The longest list ends at 1800 ms. A screen that is still open at 3000 ms is ended by
        // ProgramExit, one that was left has already returned.
        rig.quitAt(3000);
        bool stillOpen = false;
        try {
            showConfiguration(rig.machine);
        } catch (const ProgramExit&) {
            stillOpen = true;
        }
        EXPECT_EQ(stillOpen, !c.leftOnEnter) << c.what;
        // Enter on a device saves exactly once, while Enter on MAIN MENU leaves without writing.
        EXPECT_EQ(rig.file("config.dat").has_value(), !c.leftOnEnter) << c.what;
        EXPECT_EQ(rig.files.writes, c.leftOnEnter ? 0 : 1) << c.what;
    }
}

TEST(ConfigurationScreen, OpensOnKeyboardWithTheMarkAtTheChosenDevice) {
    ScreenRig rig;
    rig.machine.program.inputDevice = 1;
    press(rig, {Key::escape});
    showConfiguration(rig.machine);

    // Leaving without pressing Enter on a device must not touch the file.
    EXPECT_EQ(rig.files.writes, 0);
    EXPECT_TRUE(
        sameRegion(rig.machine.drawBuffer, expectedBox(rig, 1, Row::keyboard), 100, 60, 230, 140));
    // Around the box: the menu picture, the black strip, the frame and title.
    EXPECT_EQ(pixelAt(rig.machine.drawBuffer, 5, 100), 77);
    // Both ends of the range count: x 0 to 319 makes 320 pixels, and 80 to 244 below makes 165.
    EXPECT_EQ(countInRow(rig.machine.drawBuffer, 185, 0, 319, 0), 320);
    EXPECT_EQ(countInRow(rig.machine.drawBuffer, 52, 80, 244, 1), 165);
    EXPECT_EQ(countInRow(rig.machine.drawBuffer, 56, 87, 238, 12), 152);
    EXPECT_EQ(countInRow(rig.machine.drawBuffer, 147, 87, 238, 12), 152);
    // Comparing the whole top 50 rows, not just the title's ink, also catches stray drawing on the
    // menu picture, whose pixels are 77.
    EXPECT_TRUE(sameRegion(
        rig.machine.drawBuffer,
        [&] {
            ScreenBuffer title{};
            title.fill(77);
            overlay(title, rig.textAlone("1.zkn", 80, 20, "CONFIGURATION", 2));
            return title;
        }(),
        0, 0, 320, 50));
    // Left without a fade: the menu fades itself out next.
    EXPECT_NE(rig.host.lastDac, std::vector<std::uint8_t>(768, 0));
    // The last change to the draw buffer must also have been shown on the display.
    EXPECT_EQ(rig.host.lastVideo, std::vector<std::uint8_t>(rig.machine.drawBuffer.begin(),
                                                            rig.machine.drawBuffer.end()));
}

TEST(ConfigurationScreen, AFailedSaveKeepsTheOldFileAndTheChoiceInPlay) {
    for (const auto fault : kSaveFaults) {
        ScreenRig rig;
        rig.putFile("config.dat", {0x00, 0x00});
        rig.files.fault = fault;
        press(rig, {Key::down, Key::enter, Key::escape});
        ::testing::internal::CaptureStderr();
        showConfiguration(rig.machine);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("could not save " + (rig.scratch.path() / "config.dat").string()),
                  std::string::npos)
            << faultName(fault) << ": " << said;
        // A failed attempt counts as a write, so 1 means the save was tried and not repeated.
        EXPECT_EQ(rig.files.writes, 1) << faultName(fault);
        EXPECT_EQ(rig.machine.program.inputDevice, 1) << faultName(fault);
        EXPECT_EQ(rig.file("config.dat"), (Bytes{0x00, 0x00})) << faultName(fault);
        // No temporary or partial file may stay behind; the two fonts belong to the rig.
        EXPECT_TRUE(holdsOnly(rig.scratch.path(), {"1.zkn", "2.zkn", "config.dat"}))
            << faultName(fault);
    }
}

TEST(ConfigurationScreen, ConfigDatGivesTheInputDeviceOrTheKeyboard) {
    struct Case {
        const char* what;
        std::optional<Bytes> file;
        std::int16_t device;
        bool complaint;
    };
    // A missing file quietly means keyboard, whereas one shorter than a word means keyboard with a
    // complaint. Values are not limited to 0 and 1: bytes 02 01 give 0x0102.
    const Case cases[] = {
        {"missing", std::nullopt, 0, false},
        {"empty", Bytes{}, 0, true},
        {"one byte", Bytes{0x01}, 0, true},
        {"joystick", Bytes{0x01, 0x00}, 1, false},
        {"keyboard", Bytes{0x00, 0x00}, 0, false},
        {"longer, first word counts", Bytes{0x01, 0x00, 0x00, 0x00}, 1, false},
        {"another value is kept", Bytes{0x02, 0x01}, 0x0102, false},
    };
    for (const Case& c : cases) {
        ScreenRig rig;
        // No case expects 7, so a match has to come from readConfigFile.
        rig.machine.program.inputDevice = 7;
        if (c.file) rig.putFile("config.dat", *c.file);
        ::testing::internal::CaptureStderr();
        rig.machine.program.inputDevice = readConfigFile(rig.files);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(rig.machine.program.inputDevice, c.device) << c.what;
        EXPECT_EQ(said.find("config.dat") != std::string::npos, c.complaint)
            << c.what << ": " << said;
    }
}

}  // namespace
}  // namespace zarkon

// The port's settings file: what it reads, what makes it unusable, and that
// a save never leaves a half-written file.
#include "platform/host_common/port_settings.h"

#include "tests/support/faulty_directory.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace zarkon {
namespace {

namespace fs = std::filesystem;

// Any field lost or altered by writing and reading makes the comparison fail; the negative
// position checks that the sign survives.
TEST(PortSettings, ASavedFileReadsBackTheSame) {
    PortSettings s;
    s.windowWidth = 1280;
    s.windowHeight = 960;
    s.windowPlaced = true;
    s.windowX = -1200;  // on a display left of the primary
    s.windowY = 35;
    s.windowDisplay = 2;
    s.fullScreen = true;
    s.volume = 35;
    s.muteUnfocused = true;
    s.gamepad = "030000005e0400008e02000014010000";
    std::string problem;
    EXPECT_EQ(parsePortSettings(formatPortSettings(s), problem), s);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(parsePortSettings(formatPortSettings(PortSettings{}), problem), PortSettings{});
}

// Comments, blank lines, spaces around names and values, and unknown names are all accepted
// without a problem being reported.
TEST(PortSettings, HandEditedLinesAreRead) {
    std::string problem;
    const PortSettings s = parsePortSettings(
        "# mine\r\n\n  volume = 7 \nfullscreen=1\nsome_later_key=whatever\nwindow_width=640\n"
        "window_height=480\nwindow_x= 10\nwindow_y=-20\n",
        problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(s.volume, 7);
    EXPECT_TRUE(s.fullScreen);
    EXPECT_EQ(s.windowWidth, 640);
    EXPECT_EQ(s.windowHeight, 480);
    // No line sets this by name: giving both window_x and window_y is what marks the window as
    // placed.
    EXPECT_TRUE(s.windowPlaced);
    EXPECT_EQ(s.windowX, 10);
    EXPECT_EQ(s.windowY, -20);
}

TEST(PortSettings, WindowsLineEndsOnValueLinesKeepEverySetting) {
    // Saved by a Windows editor: every line, the last too, ends in \r\n.
    PortSettings mine;
    mine.volume = 35;
    mine.fullScreen = true;
    mine.muteUnfocused = true;
    mine.windowWidth = 960;
    mine.windowHeight = 600;
    mine.gamepad = "030000005e0400008e02000014010000";
    std::string text;
    for (const char c : formatPortSettings(mine)) {
        if (c == '\n') text += '\r';
        text += c;
    }
    // Makes sure the conversion really put \r\n into the text; without it the test could pass on
    // plain line ends.
    ASSERT_NE(text.find("volume=35\r\n"), std::string::npos) << text;
    std::string problem;
    EXPECT_EQ(parsePortSettings(text, problem), mine);
    EXPECT_EQ(problem, "");
}

// One bad ordinary line rejects the whole file, so the result equals the defaults. Sizes and
// positions count only as pairs: window_width=960 alone is refused.
TEST(PortSettings, ABadOrAbsurdFileGivesTheDefaults) {
    const char* bad[] = {
        "volume=101\n",
        "volume=-1\n",
        "volume=loud\n",
        "volume=50 percent\n",
        "fullscreen=yes\n",
        "window_width=100\nwindow_height=100\n",    // smaller than the display
        "window_width=99999\nwindow_height=720\n",  // larger than any screen
        "window_width=960\n",                       // half a size
        "window_x=10\n",                            // half a position
        "window_x=99999999\nwindow_y=0\n",
        "window_display=64\n",
        "window_display=-1\n",
        "gamepad=not-a-guid\n",
        "volume 50\n",
        "\x89PNG\r\n\x1a\n",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Fresh for each case, so a message left by an earlier text cannot satisfy the check
        // below.
        std::string problem;
        EXPECT_EQ(parsePortSettings(text, problem), PortSettings{});
        EXPECT_NE(problem, "");
    }
}

// Gives each test its own directory on disk, reached through a FaultyDirectory, so loading and
// saving use real files while a test can make a write fail.
class PortSettingsFile : public ::testing::Test {
protected:
    // Declared before files and therefore destroyed after it, so the FaultyDirectory is gone
    // before the scratch directory is.
    testing::ScratchDirectory scratch{"settings"};
    void SetUp() override {
        dir = scratch.path();
        file = dir / "settings.ini";
        files = std::make_unique<testing::FaultyDirectory>(dir);
    }
    fs::path dir, file;
    std::unique_ptr<testing::FaultyDirectory> files;
};

// Takes one path through three states: no file, which is normal and silent; a file with a refused
// value, which gets one line naming it; and a directory under the file's name, which is reported
// too. All three load as the defaults.
TEST_F(PortSettingsFile, MissingIsQuietUnusableSaysSoInOneLine) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(loadPortSettings(*files), PortSettings{});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(file) << "volume=250\n";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(loadPortSettings(*files), PortSettings{});
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("settings.ini"), std::string::npos);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);

    // The file has to go first, since a directory cannot be made while a file holds the name.
    fs::remove(file);
    fs::create_directory(file);  // not a file at all
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(loadPortSettings(*files), PortSettings{});
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(PortSettingsFile, AFailedSaveKeepsTheOldFileWhole) {
    PortSettings s;
    s.volume = 40;
    ASSERT_TRUE(savePortSettings(*files, s));
    EXPECT_EQ(loadPortSettings(*files).volume, 40);
    // The disk fills while the new file is written: the save fails.
    files->fault = testing::FaultyDirectory::Fault::diskFull;
    // Differs from the saved 40, so the last check can tell the old file from the new one.
    s.volume = 80;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(savePortSettings(*files, s));
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
    // The fault is still set here; it stops the save but not the reading.
    EXPECT_EQ(loadPortSettings(*files).volume, 40);
}

}  // namespace
}  // namespace zarkon

namespace zarkon {
namespace {

// Unlike the ordinary settings, a bad key line does not reject the file. It is noted in
// keyProblems with its line number, counted from 1, and the lines around it still apply.
TEST(KeyBindingLines, EachBadLineCostsOnlyItsOwnKey) {
    std::string problem;
    const PortSettings s = parsePortSettings(
        "volume=40\n"
        "key_fire = KeyX , KeyC\n"
        "key_jump=KeyX\n"      // taken by fire
        "key_left=Pause\n"     // the window's
        "key_right=KeyNope\n"  // no such key
        "key_dance=KeyD\n"     // no such game key
        "key_thrust=\n"
        "key_escape=ControlLeft\n"  // jump's default, which jump then loses
        "pause_unfocused=0\n",
        problem);
    // Stays empty because problem is for files refused as a whole; the key complaints go to
    // keyProblems.
    EXPECT_EQ(problem, "");
    EXPECT_EQ(s.volume, 40);
    EXPECT_FALSE(s.pauseUnfocused);
    ASSERT_EQ(s.keyProblems.size(), 5u);
    EXPECT_EQ(s.keyProblems[0], "line 3: KeyX is already key_fire; that key keeps its default");
    EXPECT_EQ(s.keyProblems[1],
              "line 4: Pause belongs to the window, not to key_left; that key keeps its default");
    EXPECT_EQ(s.keyProblems[2], "line 5: no key is called KeyNope; that key keeps its default");
    EXPECT_EQ(s.keyProblems[3], "line 6: no game key is called dance; that key keeps its default");
    EXPECT_EQ(s.keyProblems[4], "line 7: key_thrust names no key; that key keeps its default");

    const KeyBindings& k = s.keys;
    EXPECT_EQ(k.keysOf(GameKey::fire), (std::vector<std::string>{"KeyX", "KeyC"}));
    EXPECT_EQ(k.keysOf(GameKey::left), std::vector<std::string>{"ArrowLeft"});
    // Jump's own line was refused, which would leave it ControlLeft, but key_escape names that key
    // outright and a named key beats a default. Jump ends up with no key at all.
    EXPECT_EQ(k.keysOf(GameKey::jump), std::vector<std::string>{});
    // The lookup runs from the key pressed to the PC key the game sees: KeyC is bound to fire,
    // whose PC key is Space, so pressing KeyC gives Space.
    EXPECT_EQ(k.pcKeyFor("KeyC"), pcKey("Space"));
    EXPECT_EQ(k.pcKeyFor("ControlLeft"), pcKey("Escape"));
    EXPECT_EQ(k.pcKeyFor("Space"), std::nullopt);   // fire's own key, moved away
    EXPECT_EQ(k.pcKeyFor("Escape"), std::nullopt);  // so is Escape's
    EXPECT_EQ(k.pcKeyFor("KeyQ"), pcKey("KeyQ"));   // every other key is itself
    EXPECT_EQ(k.pcKeyFor("ControlRight"), pcKey("ControlRight"));

    // Written and read again, the same keys are in force.
    std::string again;
    // Jump's empty list has to survive the trip too, not come back as its default.
    EXPECT_EQ(parsePortSettings(formatPortSettings(s), again).keys, s.keys);
    EXPECT_EQ(again, "");
    // The written form is normalised: the spaces around the comma in the input are gone.
    EXPECT_NE(formatPortSettings(s).find("key_fire=KeyX,KeyC\n"), std::string::npos);
}

TEST(KeyBindingLines, DescribeNamesEveryGameKey) {
    const std::string text = KeyBindings().describe();
    // Walks the table itself, so a game key added there is checked without a change here.
    for (const GameKeyInfo& k : kGameKeys)
        EXPECT_NE(text.find("key_" + std::string(k.name) + " (" + std::string(k.what) + ")"),
                  std::string::npos)
            << k.name;
    // With the default bindings fire is on Space, and some line of the text must end with that
    // key.
    EXPECT_NE(text.find("Space\n"), std::string::npos);
}

}  // namespace
}  // namespace zarkon

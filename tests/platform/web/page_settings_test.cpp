// The Keys panel's questions, answered by the program's settings code over
// the page's save directory: what it shows, what it refuses and why, and
// that each change is saved, stored and keeps the player's other lines.
#include "platform/web/page_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/web/save_directory.h"
#include "tests/support/scratch_directory.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;

// Each test starts from a fresh scratch directory holding one settings.ini, and edits it through
// the page functions. The helpers read back the whole file and one line of the panel's key list,
// so a test can check both what is shown and what is on disk.
class PageSettingsTest : public ::testing::Test {
protected:
    PageSettingsTest() {
        fs::create_directories(scratch.path() / "user");
        // The value is a 1 followed by two letters O, not zeros, so it is no number; tests expect
        // this line and the comment to survive every rewrite unchanged. The temporary stream
        // closes at the end of the statement, so the text is on disk before a test reads it.
        std::ofstream(scratch.path() / "user" / "settings.ini") << "# mine\nvolume=1OO\n";
    }
    std::string file() const {
        std::ifstream in(scratch.path() / "user" / "settings.ini", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string keyLine(std::string_view name) const {
        const std::string keys = keysForPage(files);
        // The tab ends the name, so a longer name that starts the same cannot match. An absent
        // name leaves npos here, and substr then throws, which fails the test.
        const auto at = keys.find(std::string(name) + "\t");
        return keys.substr(at, keys.find('\n', at) - at);
    }
    testing::ScratchDirectory scratch{"page-settings"};
    std::vector<std::string> stored;
    // Declared after scratch and stored because members are initialised in that order: the paths
    // come from scratch, and the callback appends to stored.
    SaveDirectory files{scratch.path() / "data", scratch.path() / "user",
                        [this](std::span<const std::string_view> names) {
                            for (std::string_view n : names) stored.emplace_back(n);
                        }};
};

TEST_F(PageSettingsTest, TheKeysPanelBindsByTheGamesOwnRules) {
    EXPECT_EQ(keyLine("enter"), "enter\tchoose in the menus\tEnter");
    EXPECT_EQ(bindKeyForPage(files, "enter", "KeyK"), "");
    EXPECT_EQ(keyLine("enter"), "enter\tchoose in the menus\tKeyK");
    EXPECT_EQ(file(), "# mine\nvolume=1OO\nkey_enter=KeyK\n");
    EXPECT_EQ(stored, std::vector<std::string>{"settings.ini"});

    EXPECT_EQ(bindKeyForPage(files, "fire", "F12"), "F12 belongs to the window, not to key_fire");
    // This clash relies on KeyK having been bound to enter above.
    EXPECT_EQ(bindKeyForPage(files, "fire", "KeyK"), "KeyK already presses choose in the menus");
    EXPECT_EQ(bindKeyForPage(files, "fire", "Kee"), "no key is called Kee; did you mean KeyE?");
    EXPECT_EQ(file(), "# mine\nvolume=1OO\nkey_enter=KeyK\n");

    // Reset: no key line is needed any more; the player's lines stay.
    resetKeysForPage(files);
    EXPECT_EQ(keyLine("enter"), "enter\tchoose in the menus\tEnter");
    EXPECT_EQ(file(), "# mine\nvolume=1OO\n");
}

TEST_F(PageSettingsTest, ASettingIsReadAndChangedThroughTheTable) {
    // The starting file has no such line, so this 1 is the default.
    EXPECT_EQ(settingForPage(files, "pause_unfocused"), "1");
    EXPECT_EQ(setSettingForPage(files, "pause_unfocused", "0"), "");
    EXPECT_EQ(settingForPage(files, "pause_unfocused"), "0");
    EXPECT_EQ(file(), "# mine\nvolume=1OO\npause_unfocused=0\n");
    EXPECT_EQ(setSettingForPage(files, "pause_unfocused", "2"), "pause_unfocused wants 0 or 1");
    // A name must match in full; the start of pause_unfocused is not enough.
    EXPECT_EQ(setSettingForPage(files, "pause", "0"), "no setting is called pause");
    EXPECT_EQ(file(), "# mine\nvolume=1OO\npause_unfocused=0\n");
}

}  // namespace
}  // namespace zarkon

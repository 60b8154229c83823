// The player's settings file as players edit it: what is in force after a
// hand-edited file, what a save leaves of it, and that a save never loses a
// line or writes a file that reads back otherwise.
#include "platform/player_settings/player_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "tests/support/faulty_directory.h"
#include "tests/support/scratch_directory.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Gives the bindings in the form the file uses, joined by commas without spaces, so a line written
// "KeyX , KeyC" compares as "KeyX,KeyC".
std::string keysOf(const PlayerSettings& s, GameKey key) { return s.keys.codesText(key); }

// One round trip: text is read, the outcome is checked against inForce and problems, change is
// applied to what was read, and the save of that must equal saved. A new case needs no code beyond
// its row.
struct HandEdited {
    const char* what;
    // The exact bytes of the file, so a byte-order mark, CR or CRLF line ends and a missing last
    // line end are part of the case.
    std::string text;
    // The settings in force, from the defaults.
    std::function<void(PlayerSettings&)> inForce;
    // A piece of each problem, in order.
    Strings problems;
    // What the run changes before the save, and the file after it.
    std::function<void(PlayerSettings&)> change;
    // Compared byte for byte. Odd spacing on an untouched line therefore shows that the save
    // copied the line instead of writing it anew.
    std::string saved;
};

// A value is rewritten on its own line when that line was accepted. A rejected line stays as the
// player wrote it and the new value goes to the end: volume=101 is kept and volume=50 follows, and
// the next read takes 50 because the bad line sets nothing.
TEST(PlayerSettingsFile, ABadLineCostsOnlyItselfAndASaveKeepsEveryOtherLine) {
    // Serves as inForce, where it means plain defaults, and as change, where it means that saving
    // must give back the very text that was read.
    const auto none = [](PlayerSettings&) {};
    // set takes the game key's name without the "key_" of the file, and a whole comma list at
    // once. A failed ASSERT_TRUE leaves only this lambda, not the test that called it.
    const auto bindFire = [](PlayerSettings& s) {
        std::string why;
        ASSERT_TRUE(s.keys.set("fire", "Space,KeyJ", why)) << why;
    };
    // The strings under problems may be pieces of the full message, so a case spells out only the
    // part it is about.
    const std::vector<HandEdited> cases = {
        {"a typo in the volume (letter O)",
         "# my keys\nkey_fire=Space,KeyJ\nvolume=1OO\nwindow_width=960\nwindow_height=720\n",
         [&](PlayerSettings& s) {
             // Volume is not set here: "1OO" is rejected, so 100 stays in force. The later change
             // touches only the width, which is why the save adds no volume line.
             bindFire(s);
             s.windowWidth = 960;
             s.windowHeight = 720;
         },
         {"line 3: bad value for volume: '1OO', wanted a whole number 0..100; volume keeps its "
          "default 100"},
         [](PlayerSettings& s) { s.windowWidth = 1024; },
         "# my keys\nkey_fire=Space,KeyJ\nvolume=1OO\nwindow_width=1024\nwindow_height=720\n"},
        {"a volume out of range, then changed on the command line",
         "volume=101\nkey_fire=Space,KeyJ\n",
         bindFire,
         {"line 1: bad value for volume: '101'"},
         [](PlayerSettings& s) { s.volume = 50; },
         "volume=101\nkey_fire=Space,KeyJ\nvolume=50\n"},
        {"a byte-order mark before a key line, no line end at the end",
         "\xEF\xBB\xBFkey_fire=Space,KeyJ\nvolume=40",
         [&](PlayerSettings& s) {
             // The mark at the start must not become part of the first key's name, or this binding
             // would be lost. The save still puts the mark back.
             bindFire(s);
             // The last line counts though nothing ends it. Once rewritten it gets a line end, so
             // "volume=40" becomes "volume=50\n".
             s.volume = 40;
         },
         {},
         [](PlayerSettings& s) { s.volume = 50; },
         "\xEF\xBB\xBFkey_fire=Space,KeyJ\nvolume=50\n"},
        {"CR-only line ends",
         "volume=30\rfullscreen=1\r",
         [](PlayerSettings& s) {
             // A lone CR has to end a line, otherwise the whole file would be one bad volume
             // value. The rewritten fullscreen line keeps its CR.
             s.volume = 30;
             s.fullScreen = true;
         },
         {},
         [](PlayerSettings& s) { s.fullScreen = false; },
         "volume=30\rfullscreen=0\r"},
        {"CRLF, spaces, blank lines and comments, a setting added",
         "volume = 30  \r\n\r\n  # quiet, please\r\nmute_unfocused=1 \r\n",
         [](PlayerSettings& s) {
             s.volume = 30;
             s.muteUnfocused = true;
         },
         {},
         [](PlayerSettings& s) {
             // This flag has no line of its own in the saved text; it shows only through the
             // window_x and window_y pair, which is added at the end with the file's CRLF.
             s.windowPlaced = true;
             s.windowX = -1200;
             s.windowY = 35;
         },
         "volume = 30  \r\n\r\n  # quiet, please\r\nmute_unfocused=1 \r\nwindow_x=-1200\r\n"
         "window_y=35\r\n"},
        {"a newer program's key and rejected lines are kept in their order",
         "future_option=7\nvolume=loud\nkey_fire=KeyNope\nnot a setting\nscaling=blurry\n",
         none,
         {"line 2: bad value for volume: 'loud'", "line 3: no key is called KeyNope",
          "line 4: not key=value: 'not a setting'",
          "line 5: bad value for scaling: 'blurry', wanted sharp, integer or nearest"},
         [](PlayerSettings& s) { s.volume = 20; },
         "future_option=7\nvolume=loud\nkey_fire=KeyNope\nnot a setting\nscaling=blurry\n"
         "volume=20\n"},
        {"a later bad line keeps the earlier value",
         "volume=20\nvolume=high\n",
         [](PlayerSettings& s) { s.volume = 20; },
         {"line 2: bad value for volume: 'high', "},
         none,
         "volume=20\nvolume=high\n"},
        {"half a size",
         "window_width=960\nvolume=20\n",
         [](PlayerSettings& s) { s.volume = 20; },
         {"line 1: window_width goes with window_height, which the file lacks"},
         none,
         "window_width=960\nvolume=20\n"},
        {"bindings that would lock the player out of the menus",
         "key_fire=Enter,NumpadEnter\nkey_jump=Escape\nvolume=20\n",
         [](PlayerSettings& s) { s.volume = 20; },
         {"line 1: not used: it would leave key_enter (choose in the menus) without a key; "
          "key_fire keeps its default Space",
          "line 2: not used: it would leave key_escape (end the game, leave a page) without a "
          "key; key_jump keeps its default ControlLeft"},
         none,
         "key_fire=Enter,NumpadEnter\nkey_jump=Escape\nvolume=20\n"},
        {"a key name in the wrong case",
         "key_slower=f9\nkey_fire=Kee\nkey_fier=KeyJ\n",
         none,
         {"line 1: no key is called f9; did you mean F9?; key_slower keeps its default",
          "line 2: no key is called Kee; did you mean KeyE?",
          "line 3: no game key is called fier; did you mean key_fire?; passed over"},
         none,
         "key_slower=f9\nkey_fire=Kee\nkey_fier=KeyJ\n"},
        {"a rejected line the change would make count is kept as a comment",
         "key_fire=KeyX\nkey_jump=KeyX\n",
         [](PlayerSettings& s) {
             std::string why;
             ASSERT_TRUE(s.keys.set("fire", "KeyX", why));
         },
         {"line 2: KeyX is already key_fire; key_jump keeps its default"},
         [](PlayerSettings& s) {
             // With fire moved to KeyZ, KeyX is free, and the rejected key_jump=KeyX would be
             // accepted at the next start, moving jump off ControlLeft unasked. The save turns
             // that line into a comment to prevent it.
             std::string why;
             ASSERT_TRUE(s.keys.bind("fire", "KeyZ", why)) << why;
         },
         "key_fire=KeyZ\n# key_jump=KeyX\n"},
        {"a new file",
         "",
         none,
         {},
         [](PlayerSettings& s) { s.scaling = ScalingMode::integer; },
         "# ZARKON's settings: the players' README names every key\nscaling=integer\n"},
    };
    for (const HandEdited& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsRead read = readPlayerSettings(c.text);
        // Starts from the defaults, so a setting that inForce does not mention must have kept its
        // default.
        PlayerSettings expected;
        c.inForce(expected);
        EXPECT_EQ(read.settings, expected);
        // Stops the test on a different count, because the loop below indexes both lists by the
        // same number.
        ASSERT_EQ(read.problems.size(), c.problems.size())
            << ::testing::PrintToString(read.problems);
        for (std::size_t i = 0; i < c.problems.size(); ++i)
            EXPECT_NE(read.problems[i].find(c.problems[i]), std::string::npos)
                << read.problems[i] << "\n  wanted: " << c.problems[i];

        // The change builds on what was read, as in a real run, so settings the case does not
        // touch stay equal in read and now.
        PlayerSettings now = read.settings;
        c.change(now);
        // Needs both arguments: read brings the old lines and values, now the wanted ones, and the
        // difference decides which lines are rewritten or added.
        const std::string saved = settingsText(read, now);
        EXPECT_EQ(saved, c.saved);
        // Only the settings are compared, since rejected lines kept in the file give their
        // problems again on each read.
        EXPECT_EQ(readPlayerSettings(saved).settings, now);
    }
}

TEST(PlayerSettingsFile, EachBadValueCostsOnlyItsLineAndSaysWhatWasWanted) {
    // Each pair is a bad line and a piece of the message it must cause. The piece holds the
    // accepted range or choices, so a changed range in the table has to be changed here too.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"volume=-1", "wanted a whole number 0..100; volume keeps its default 100"},
        {"volume=50 percent", "'50 percent', wanted a whole number 0..100"},
        {"fullscreen=yes", "'yes', wanted 0 or 1; fullscreen keeps its default 0"},
        {"window_width=100", "wanted a whole number 320..16384; window_width keeps its default"},
        {"window_x=99999999", "wanted a whole number -65536..65536"},
        {"window_display=64", "wanted a whole number 0..63"},
        {"gamepad=not-a-guid", "wanted up to 64 hexadecimal digits"},
        {"pause_unfocused=2", "wanted 0 or 1; pause_unfocused keeps its default 1"},
        {"scaling=Sharp", "wanted sharp, integer or nearest"},
        {"volume 50", "not key=value: 'volume 50'"},
        {"\x89PNG\x1a", "PNG?'; passed over"},  // a control byte shown as ?
    };
    for (const auto& [line, said] : bad) {
        SCOPED_TRACE(line);
        // The bad line stands between two good ones. Both must take effect, which shows that
        // reading goes on after a rejected line.
        const SettingsRead read = readPlayerSettings("mute_unfocused=1\n" + line + "\nvolume=40\n");
        PlayerSettings expected;
        expected.muteUnfocused = true;
        expected.volume = 40;
        EXPECT_EQ(read.settings, expected);
        ASSERT_EQ(read.problems.size(), 1u);
        // rfind with position 0 matches only at the start, so the message has to begin with the
        // line number.
        EXPECT_EQ(read.problems[0].rfind("line 2: ", 0), 0u) << read.problems[0];
        EXPECT_NE(read.problems[0].find(said), std::string::npos) << read.problems[0];
    }
}

// A value for every setting other than its default, by its kind.
PlayerSettings everySettingChanged() {
    PlayerSettings s;
    for (const SettingRow& row : settingRows()) {
        std::string text;
        switch (row.kind) {
            case SettingKind::wholeNumber:
                // Takes the upper bound unless that is the present value: volume stands at 100,
                // its highest, so it gets 0.
                text = std::to_string(settingText(row, s) == std::to_string(row.high) ? row.low
                                                                                      : row.high);
                break;
            case SettingKind::onOff:
                text = settingText(row, s) == "1" ? "0" : "1";
                break;
            case SettingKind::choice:
                // The last choice must not be the default one; the round-trip test checks that for
                // each row.
                text = std::string(row.choices.back());
                break;
            case SettingKind::gamepadId:
                text = "030000005e0400008e02000014010000";
                break;
            case SettingKind::keys: {
                // The number gives each game key a numpad key of its own, so no two bindings
                // clash. It relies on small numbers: a game key numbered 10 would ask for
                // Numpad10, which is no standard key name, and set would fail.
                const std::string key = "Numpad" + std::to_string(static_cast<int>(row.gameKey));
                std::string why;
                // substr(4) drops "key_", turning "key_fire" into the "fire" that set expects.
                EXPECT_TRUE(s.keys.set(row.key.substr(4), key, why)) << why;
                // The binding is already in s, so the text parsing after the switch is skipped;
                // text is still empty for this kind.
                continue;
            }
        }
        SettingValue value;
        std::string expected;
        // Goes through the row's own parser instead of setting fields directly, so a value outside
        // the row's range fails here and not later in a round trip.
        EXPECT_TRUE(readSettingValue(row, text, value, expected)) << row.key << " " << expected;
        row.store(s, value);
    }
    return s;
}

TEST(PlayerSettingsFile, EverySettingOfTheTableReadsBackAsSaved) {
    const PlayerSettings s = everySettingChanged();
    // Guards the checks below: a setting still at its default would read back equal even if the
    // save had left it out.
    for (const SettingRow& row : settingRows())
        EXPECT_NE(settingText(row, s), settingText(row, PlayerSettings{})) << row.key;
    // An empty SettingsRead stands for having no file yet.
    const std::string text = settingsText(SettingsRead{}, s);
    const SettingsRead again = readPlayerSettings(text);
    EXPECT_EQ(again.settings, s) << text;
    EXPECT_EQ(again.problems, Strings{});
    // And from a file that already held other values, in place.
    const SettingsRead other = readPlayerSettings(settingsText(SettingsRead{}, PlayerSettings{}));
    EXPECT_EQ(readPlayerSettings(settingsText(other, s)).settings, s);
}

TEST(PlayerSettingsFile, TheCommandLineWinsOverTheFile) {
    PlayerSettings s = readPlayerSettings("volume=20\nscaling=nearest\nfullscreen=1\n").settings;
    // Applied after the file has been read, so these values replace the file's. Scaling is not
    // among them and keeps "nearest" from the file.
    applySettingChoices(
        s,
        {{"volume", "70"}, {"fullscreen", "0"}, {"window_width", "960"}, {"window_height", "720"}});
    EXPECT_EQ(s.volume, 70);
    EXPECT_FALSE(s.fullScreen);
    EXPECT_EQ(s.scaling, ScalingMode::nearest);
    EXPECT_EQ(s.windowWidth, 960);
    EXPECT_EQ(s.windowHeight, 720);
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// string, which then fails the caller's searches.
std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The documentation, the fuzzer's dictionary and its seed name every key of
// the table; the README's section is the one the table makes.
TEST(PlayerSettingsFile, EveryKeyIsDocumentedAndFuzzed) {
    const fs::path source = ZARKON_SOURCE_DIR;
    const std::string readme = fileText(source / "dist/README.players");
    // Both positions are asserted before use, since arithmetic on npos would wrap round.
    const auto start = readme.find(kSettingsDocumentationStart);
    const auto end = readme.find(kSettingsDocumentationEnd);
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // The length runs from the first marker through the end marker and one character more, its
    // line end. With start 10, end 50 and a marker of 20 characters that is 61, the characters at
    // 10 to 70.
    EXPECT_EQ(readme.substr(start, end + kSettingsDocumentationEnd.size() + 1 - start),
              settingsDocumentation())
        << "dist/README.players should hold, between its markers:\n"
        << settingsDocumentation();

    const std::string dictionary = fileText(source / "fuzz/player_settings.dict");
    const std::string seed = fileText(source / "fuzz/seeds/fuzz_player_settings/every-key.ini");
    for (const SettingRow& row : settingRows()) {
        const std::string key(row.key);
        EXPECT_NE(dictionary.find("\"" + key + "=\""), std::string::npos) << key;
        // The leading line end makes the key start a line, so a longer key ending in the same
        // letters does not count. It also means that a key on the very first line of the seed is
        // not found.
        EXPECT_NE(seed.find("\n" + key + "="), std::string::npos) << key;
    }
    // The seed's values must be valid together, key bindings included, or the fuzzer would start
    // from a file that is partly rejected.
    EXPECT_EQ(readPlayerSettings(seed).problems, Strings{});
}

// scratch is declared first because file and files are built from its path, and members are
// destroyed in reverse order, so the directory outlives both.
class PlayerSettingsDirectory : public ::testing::Test {
protected:
    testing::ScratchDirectory scratch{"settings"};
    fs::path file = scratch.path() / "settings.ini";
    testing::FaultyDirectory files{scratch.path()};
};

TEST_F(PlayerSettingsDirectory, MissingIsQuietUnusableSaysSoInOneLine) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(loadPlayerSettings(files).settings, PlayerSettings{});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the load.
    std::ofstream(file) << "volume=250\nfullscreen=1\n";
    ::testing::internal::CaptureStderr();
    const PlayerSettings read = loadPlayerSettings(files).settings;
    EXPECT_TRUE(read.fullScreen);
    EXPECT_EQ(read.volume, 100);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(file.string() + ": line 1: bad value for volume"), std::string::npos)
        << said;
    // One line end in all: the valid fullscreen line must add nothing to the message.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);

    // The file has to go first, as a directory cannot be created over a file of the same name.
    fs::remove(file);
    fs::create_directory(file);  // not a file at all
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(loadPlayerSettings(files).settings, PlayerSettings{});
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(PlayerSettingsDirectory, AFileOverItsLimitIsReadUpToItAndNotSavedOver) {
    std::string text = "volume=30\nkey_fire=KeyJ\n";
    while (text.size() <= kPlayerSettingsFileLimit) text += "# a long comment of a long file\n";
    // A line across the limit, which must not be read cut in two.
    text.resize(kPlayerSettingsFileLimit - 4);
    // With the limit at 65536 the text is 65532 bytes here. The line end takes offset 65532, "ful"
    // the last three bytes within the limit, and the rest of the line lies beyond it.
    text += "\nfullscreen=1\n";
    // Binary mode, so no line end is widened and the limit falls where it was worked out.
    std::ofstream(file, std::ios::binary) << text;
    ::testing::internal::CaptureStderr();
    const SettingsRead read = loadPlayerSettings(files);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(read.settings.volume, 30);
    EXPECT_EQ(read.settings.keys.codesText(GameKey::fire), "KeyJ");
    // The cut line is dropped, not parsed as "ful"; the single message checked below shows that it
    // is not reported as a bad line either.
    EXPECT_FALSE(read.settings.fullScreen);
    EXPECT_NE(said.find("larger than 65536 bytes"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    PlayerSettings now = read.settings;
    now.volume = 80;
    ::testing::internal::CaptureStderr();
    // read remembers that it holds only part of the file. Writing from it would lose everything
    // past the limit, so the save is refused and the text on disk stays.
    EXPECT_FALSE(savePlayerSettings(files, read, now));
    said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("not kept"), std::string::npos) << said;
    EXPECT_EQ(fileText(file), text);
}

TEST_F(PlayerSettingsDirectory, AFailedSaveKeepsTheOldFileWhole) {
    PlayerSettings s;
    s.volume = 40;
    // The empty SettingsRead makes this a first save, which leaves a good file for the failing one
    // to endanger.
    ASSERT_TRUE(savePlayerSettings(files, {}, s));
    const SettingsRead was = loadPlayerSettings(files);
    EXPECT_EQ(was.settings.volume, 40);
    // The disk fills while the new file is written: the save fails.
    files.fault = testing::FaultyDirectory::Fault::diskFull;
    s.volume = 80;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(savePlayerSettings(files, was, s));
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
    // The fault is still set, but it does not hinder reading, so this sees what the failed save
    // left on disk.
    EXPECT_EQ(loadPlayerSettings(files).settings.volume, 40);
}

TEST(KeyBindingLines, EachBadLineCostsOnlyItsOwnKey) {
    // Lines depend on one another: key_jump is rejected because fire took KeyX, so jump falls back
    // on ControlLeft, and key_escape is then rejected because it would take that only key away.
    const SettingsRead read = readPlayerSettings(
        "volume=40\n"
        "key_fire = KeyX , KeyC\n"
        "key_jump=KeyX\n"      // taken by fire
        "key_left=Pause\n"     // the window's
        "key_right=KeyNope\n"  // no such key
        "key_thrust=\n"
        "key_escape=ControlLeft,Backquote\n"  // jump's default, which jump then loses
        "pause_unfocused=0\n");
    const PlayerSettings& s = read.settings;
    EXPECT_EQ(s.volume, 40);
    EXPECT_FALSE(s.pauseUnfocused);
    // Compares whole messages, not pieces, so their wording and their order by line are both fixed
    // here.
    EXPECT_EQ(read.problems,
              (Strings{"line 3: KeyX is already key_fire; key_jump keeps its default",
                       "line 4: Pause belongs to the window, not to key_left; key_left keeps its "
                       "default",
                       "line 5: no key is called KeyNope; key_right keeps its default",
                       "line 6: key_thrust names no key; key_thrust keeps its default",
                       "line 7: not used: it would leave key_jump (jump) without a key; "
                       "key_escape keeps its default Escape"}));

    EXPECT_EQ(keysOf(s, GameKey::fire), "KeyX,KeyC");
    EXPECT_EQ(keysOf(s, GameKey::jump), "ControlLeft");
    EXPECT_EQ(keysOf(s, GameKey::escape), "Escape");
    // pcKeyFor leads from the key pressed to the key the PC sees. Fire's PC key is Space, so KeyC
    // now arrives as Space.
    EXPECT_EQ(s.keys.pcKeyFor("KeyC"), pcKey("Space"));
    EXPECT_EQ(s.keys.pcKeyFor("Space"), std::nullopt);  // fire's own key, moved away
    EXPECT_EQ(s.keys.pcKeyFor("KeyQ"), pcKey("KeyQ"));  // every other key is itself
}

TEST(KeyBindingLines, TheKeysPanelsChangesFollowTheSameRules) {
    KeyBindings keys;
    std::string why;
    // A single bind is refused when the key already serves another game key, and why is filled
    // with the reason. The refusals leave keys unchanged, so the later calls still meet the
    // defaults.
    EXPECT_FALSE(keys.bind("fire", "ControlLeft", why));
    EXPECT_EQ(why, "ControlLeft already presses jump");
    EXPECT_FALSE(keys.bind("fire", "F12", why));
    EXPECT_EQ(why, "F12 belongs to the window, not to key_fire");
    EXPECT_FALSE(keys.bind("fire", "KeyNope", why));
    EXPECT_EQ(why, "no key is called KeyNope");
    EXPECT_FALSE(keys.bind("fire", "Enter", why));
    EXPECT_EQ(why, "Enter already presses choose in the menus");
    // Must come before fire asks for ControlLeft again: the same request was refused above while
    // jump held that key.
    EXPECT_TRUE(keys.bind("jump", "KeyJ", why)) << why;
    EXPECT_EQ(keys.codesText(GameKey::jump), "KeyJ");
    // Jump's old key is free now, and fire may have it.
    EXPECT_TRUE(keys.bind("fire", "ControlLeft", why)) << why;
    EXPECT_EQ(keys.codesText(GameKey::fire), "ControlLeft");
}

TEST(KeyBindingLines, DescribeNamesEveryGameKey) {
    const std::string text = KeyBindings().describe();
    for (const GameKeyInfo& k : kGameKeys)
        EXPECT_NE(text.find("key_" + std::string(k.name) + " (" + std::string(k.what) + ")"),
                  std::string::npos)
            << k.name;
    // The line end after it shows that Space, fire's default, closes a line, with no further key
    // listed behind it.
    EXPECT_NE(text.find("Space\n"), std::string::npos);
}

}  // namespace
}  // namespace zarkon

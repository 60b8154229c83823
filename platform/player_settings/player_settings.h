// The player's own settings, kept between runs in `settings.ini` in the
// user root: the window, the sound, the chosen gamepad and the game's keys.
// Apart from the game's files, and plain `key=value` lines a player can
// edit (setting_table.h has every key):
//
//   window_width=960
//   volume=100
//   key_fire=Space,KeyX
//
// A line that cannot be used costs only itself: its setting keeps its
// default, with one message naming the line. A byte-order mark, any line
// ends, blank lines and spaces around keys and values are read. Unknown
// keys are kept, so a newer program's file still reads and keeps its lines.
// A save rewrites only the lines of the settings that changed, where they
// stand; every other line stays as the player wrote it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/game_files/game_directory.h"
#include "platform/host_common/key_bindings.h"
#include "platform/host_common/window_options.h"
#include "platform/player_settings/setting_table.h"

namespace zarkon {

inline constexpr std::string_view kPlayerSettingsFile = "settings.ini";
// A settings file is a few lines: only this much of one is read.
inline constexpr std::size_t kPlayerSettingsFileLimit = 64 * 1024;
// Beyond this it is not a settings file at all, and is passed over unread.
inline constexpr std::size_t kPlayerSettingsFileFarTooLarge = 16 * kPlayerSettingsFileLimit;

struct PlayerSettings {
    int windowWidth = 0;  // 0: not yet known, the back end chooses
    int windowHeight = 0;
    bool windowPlaced = false;  // window_x and window_y were saved
    int windowX = 0, windowY = 0;
    int windowDisplay = 0;
    bool fullScreen = false;
    ScalingMode scaling = ScalingMode::sharp;
    int volume = 100;
    bool muteUnfocused = false;
    std::string gamepad;
    bool pauseUnfocused = true;
    bool keepGames = true;  // every game in the window recorded into games/
    KeyBindings keys;

    bool operator==(const PlayerSettings&) const = default;
};

// The smallest and largest window a settings file may ask for.
inline constexpr int kSmallestWindowWidth = 320;
inline constexpr int kSmallestWindowHeight = 240;
inline constexpr int kLargestWindowSide = 16384;
// How far from the desktop's origin a saved window may be, and how many
// displays there can be.
inline constexpr int kFarthestWindowPosition = 65536;
inline constexpr int kMostDisplays = 64;

// What a settings file says, and the text it was read from (for a save that
// keeps the player's lines).
struct SettingsRead {
    PlayerSettings settings;
    // One line for each line not used, "line 8: ...", and for a file cut
    // at its limit.
    std::vector<std::string> problems;
    std::string text;
    bool cut = false;  // larger than kPlayerSettingsFileLimit: `text` is its start
};

SettingsRead readPlayerSettings(std::string_view text);
// The text of `was` with `now` in it: the line of each setting that changed
// rewritten where it stands, or added at the end, every other line as it
// was; it always reads back to `now`, and ends with a line end.
std::string settingsText(const SettingsRead& was, const PlayerSettings& now);

// Settings given for this run, key and value, as the command line names
// them (setting_table.h's options); they win over the file's, and a save
// keeps them.
void applySettingChoices(PlayerSettings& settings, const SettingChoices& choices);

// Read from the player's files like every game file: a missing file gives
// the defaults quietly; an unusable one the defaults and one line; each line
// not used, and a file cut at its limit, one line on standard error (unless
// `tell` is false: whoever asked shows the answer's problems).
SettingsRead loadPlayerSettings(const GameDirectory& files, bool tell = true);
// Saved like every game file, through a temporary file and a rename into
// the user root, so a failed save keeps the old file whole; false with one
// line on standard error. A file that was cut when read is not saved over.
bool savePlayerSettings(GameDirectory& files, const SettingsRead& was, const PlayerSettings& now);

}  // namespace zarkon

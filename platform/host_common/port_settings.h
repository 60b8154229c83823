// The port's own settings, kept between runs in `settings.ini` in the
// player's user root: the window, the sound and the chosen gamepad. Apart
// from the game's own files, and plain `key=value` lines a player can edit:
//
//   window_width=960
//   window_height=720
//   window_x=480                 (where the window was on the desktop, and
//   window_y=180                  on which display; none: centred)
//   window_display=0
//   fullscreen=0
//   volume=100
//   mute_unfocused=0
//   gamepad=03000000...          (SDL's GUID of the chosen gamepad, or empty)
//   pause_unfocused=1            (pause while another window has the keyboard)
//   keep_games=1                 (record every game into games/)
//   key_fire=Space,KeyX          (the game's keys: key_bindings.h)
//
// Unknown keys are skipped, so a newer program's file still reads. A bad
// key_ line costs only that game key: it keeps its default.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <vector>

#include "platform/game_files/game_directory.h"
#include "platform/host_common/key_bindings.h"

namespace zarkon {

inline constexpr std::string_view kPortSettingsFile = "settings.ini";
// A settings file is a few lines; anything much larger is not one.
inline constexpr std::size_t kPortSettingsFileLimit = 64 * 1024;

struct PortSettings {
    int windowWidth = 0;  // 0: not yet known, the back end chooses
    int windowHeight = 0;
    bool windowPlaced = false;  // window_x and window_y were saved
    int windowX = 0, windowY = 0;
    int windowDisplay = 0;
    bool fullScreen = false;
    int volume = 100;
    bool muteUnfocused = false;
    std::string gamepad;
    bool pauseUnfocused = true;
    bool keepGames = true;
    KeyBindings keys;
    // One line for each key_ line that was not used, with its line number.
    std::vector<std::string> keyProblems;

    bool operator==(const PortSettings&) const = default;
};

// The smallest and largest window a settings file may ask for.
inline constexpr int kSmallestWindowWidth = 320;
inline constexpr int kSmallestWindowHeight = 240;
inline constexpr int kLargestWindowSide = 16384;
// How far from the desktop's origin a saved window may be, and how many
// displays there can be.
inline constexpr int kFarthestWindowPosition = 65536;
inline constexpr int kMostDisplays = 64;

// Reads the text of a settings file. A line that is not `key=value`, or a
// value out of its range, makes the whole file unusable: defaults, and why
// in `problem`.
PortSettings parsePortSettings(std::string_view text, std::string& problem);
std::string formatPortSettings(const PortSettings& settings);

// Read from the player's files like every game file: a missing file gives
// the defaults quietly; an unusable one the defaults and one line on
// standard error.
PortSettings loadPortSettings(const GameDirectory& files);
// Saved like every game file, through a temporary file and a rename into
// the user root, so a failed save keeps the old file whole; false with one
// line on standard error.
bool savePortSettings(GameDirectory& files, const PortSettings& settings);

}  // namespace zarkon

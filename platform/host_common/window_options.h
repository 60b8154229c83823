// How the player wants the window, its picture and its sound: what the
// command line says (app/command_line.cpp), handed to a windowed back end.
// The remembered ones (platform/player_settings/) come as settings, key and
// value, that win over the file's and are kept.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zarkon {

// The command line's choices name these in their order.
enum class RendererChoice { automatic, gpu, framebuffer };

// sharp: the largest whole-pixel image, then scaled smoothly the last bit to
// fill the 4:3 area; integer: whole-pixel blocks only, centred; nearest:
// fills the 4:3 area, pixels one screen pixel wider or taller here and there.
enum class ScalingMode { sharp, integer, nearest };

// Settings by their keys in settings.ini and their values there.
using SettingChoices = std::vector<std::pair<std::string, std::string>>;

struct WindowOptions {
    RendererChoice renderer = RendererChoice::automatic;
    SettingChoices remembered;  // --fullscreen, --scale N, --volume N, ...
    bool vsync = false;
    bool noSound = false;
    bool verbose = false;
    // --watch: a recording plays in the window, and the keys are the
    // watcher's (pause, fast-forward, skip to the end), never the game's.
    bool watching = false;
};

inline constexpr int kLargestWindowScale = 16;

const char* scalingName(ScalingMode mode);

}  // namespace zarkon

// How the player wants the window, its picture and its sound: what the
// command line says (app/command_line.cpp), handed to a windowed back end.
// Unset fields leave the remembered settings (port_settings.h) as they are.
#pragma once

#include <optional>

namespace zarkon {

// The command line's choices name these in their order.
enum class RendererChoice { automatic, gpu, framebuffer };

// sharp: the largest whole-pixel image, then scaled smoothly the last bit to
// fill the 4:3 area; integer: whole-pixel blocks only, centred; nearest:
// fills the 4:3 area, pixels one screen pixel wider or taller here and there.
enum class ScalingMode { sharp, integer, nearest };

struct WindowOptions {
    RendererChoice renderer = RendererChoice::automatic;
    ScalingMode scaling = ScalingMode::sharp;
    std::optional<bool> fullScreen;  // --fullscreen / --window
    std::optional<int> scale;        // --scale N: a window of N times 320x240
    bool vsync = false;
    std::optional<int> volume;  // 0..100
    std::optional<bool> muteUnfocused;
    std::optional<bool> pauseUnfocused;
    bool noSound = false;
    bool verbose = false;
    // --watch: a recording plays in the window, and the keys are the
    // watcher's (pause, fast-forward, skip to the end), never the game's.
    bool watching = false;
};

inline constexpr int kLargestWindowScale = 16;

const char* scalingName(ScalingMode mode);

}  // namespace zarkon

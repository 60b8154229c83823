// The window: 320x200 shown at the 4:3 of a CRT (each pixel 1.2 times as
// tall as wide), letterboxed in a window of any size, or on the whole
// desktop, drawn by the GPU or straight into the window (presenter.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_common/display.h"
#include "platform/host_common/window_options.h"

struct SDL_Window;

namespace zarkon {

class Presenter;

// The window size to start with: 960x720, or the largest multiple of
// 320x240 that fits the usable desktop.
void defaultWindowSize(int desktopWidth, int desktopHeight, int& width, int& height);

// Where a window is on the desktop, and the display it is on.
struct WindowPlace {
    int x = 0, y = 0, display = 0;
    bool operator==(const WindowPlace&) const = default;
};

// Where a window of `width` x `height` opens, given the `displays`' bounds
// (the first is the primary): where it was (`saved`) while enough of it is
// still on a display to take hold of, else centred on the display it was on,
// or on the primary when that is gone too or nothing was saved.
WindowPlace placeWindow(const WindowPlace* saved, int width, int height,
                        const std::vector<DisplayRect>& displays);

struct VideoSetup {
    RendererChoice renderer = RendererChoice::automatic;
    ScalingMode scaling = ScalingMode::sharp;
    bool vsync = false;
    bool verbose = false;       // one line on how the picture is drawn
    int width = 0, height = 0;  // 0: the default size
    bool fullScreen = false;
    bool placed = false;  // `place` was remembered
    WindowPlace place;
    std::filesystem::path icon;  // a PNG; none when missing
};

class SdlVideo {
public:
    // Null, with a message in `error`, when the window cannot be made.
    static std::unique_ptr<SdlVideo> open(const VideoSetup& setup, std::string& error);
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    // Converts video memory through the DAC and shows it.
    void draw(const std::uint8_t* videoMemory, const std::uint8_t* dac);
    // Shows the last frame again (after an expose or a resize).
    void redraw();
    void toggleFullScreen();
    // The renderer lost its textures; true when they could be made again
    // (the next draw then shows the display).
    bool recreate(std::string& error);

    bool fullScreen() const;
    // The window's size when not on the whole screen.
    void windowSize(int& width, int& height) const;
    WindowPlace windowPlace() const;

private:
    SdlVideo() = default;
    bool choosePresenter(const VideoSetup& setup, std::string& error);

    SDL_Window* window_ = nullptr;
    std::unique_ptr<Presenter> presenter_;
    std::string description_;
};

}  // namespace zarkon

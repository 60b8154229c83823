// The window: 320x200 shown at the 4:3 of a CRT (each pixel 1.2 times as
// tall as wide), scaled nearest-neighbour and letterboxed in a window of any
// size, or on the whole desktop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace zarkon {

struct DisplayRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const DisplayRect&) const = default;
};

// The largest 4:3 area centred in an output of `width` x `height` pixels.
DisplayRect fitDisplay(int width, int height);

// The window size to start with: 960x720, or the largest multiple of
// 320x240 that fits the usable desktop.
void defaultWindowSize(int desktopWidth, int desktopHeight, int& width, int& height);

class SdlVideo {
public:
    // Null, with a message in `error`, when the window cannot be made.
    static std::unique_ptr<SdlVideo> open(std::string& error);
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

    std::uint32_t windowId() const;

private:
    SdlVideo() = default;
    bool makeRenderer(std::string& error);
    void destroyRenderer();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

}  // namespace zarkon

#include "platform/sdl/sdl_video.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace zarkon {

namespace {

constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;
constexpr int kLogicalWidth = kDisplayWidth;  // 320x200 shown as 320x240 square pixels
constexpr int kLogicalHeight = 240;
// Room left for the title bar and frame that the window manager adds.
constexpr int kDecorationAllowance = 64;
constexpr int kLargestDefaultScale = 3;

}  // namespace

DisplayRect fitDisplay(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const std::int64_t w = width, h = height;
    DisplayRect r;
    if (w * kAspectHeight >= h * kAspectWidth) {  // wider than 4:3: bars left and right
        r.h = height;
        r.w = static_cast<int>(std::min<std::int64_t>(w, (h * kAspectWidth + 1) / kAspectHeight));
    } else {  // taller: bars above and below
        r.w = width;
        r.h = static_cast<int>(std::min<std::int64_t>(h, (w * kAspectHeight + 2) / kAspectWidth));
    }
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

void defaultWindowSize(int desktopWidth, int desktopHeight, int& width, int& height) {
    int scale = kLargestDefaultScale;
    while (scale > 1 && (kLogicalWidth * scale > desktopWidth ||
                         kLogicalHeight * scale > desktopHeight - kDecorationAllowance))
        --scale;
    width = kLogicalWidth * scale;
    height = kLogicalHeight * scale;
}

std::unique_ptr<SdlVideo> SdlVideo::open(std::string& error) {
    std::unique_ptr<SdlVideo> video(new SdlVideo());

    int width = kLogicalWidth * kLargestDefaultScale;
    int height = kLogicalHeight * kLargestDefaultScale;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        defaultWindowSize(usable.w, usable.h, width, height);

    video->window_ = SDL_CreateWindow("ZARKON", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      width, height,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (video->window_ == nullptr) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(video->window_, kLogicalWidth, kLogicalHeight);
    if (!video->makeRenderer(error)) return nullptr;
    video->redraw();
    return video;
}

SdlVideo::~SdlVideo() {
    destroyRenderer();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool SdlVideo::makeRenderer(std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // No vsync: presenting must never hold up the game's own timing.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 kDisplayWidth, kDisplayHeight);
    if (texture_ == nullptr) {
        error = std::string("cannot make the display texture: ") + SDL_GetError();
        destroyRenderer();
        return false;
    }
#if SDL_VERSION_ATLEAST(2, 0, 12)
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
#endif
    // Start black, as the monitor is before the first frame.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
        std::fill_n(static_cast<std::uint8_t*>(pixels), static_cast<std::size_t>(pitch) * kDisplayHeight,
                    std::uint8_t{0});
        SDL_UnlockTexture(texture_);
    }
    return true;
}

void SdlVideo::destroyRenderer() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
}

bool SdlVideo::recreate(std::string& error) {
    destroyRenderer();
    return makeRenderer(error);
}

void SdlVideo::draw(const std::uint8_t* videoMemory, const std::uint8_t* dac) {
    if (texture_ == nullptr) return;
    std::array<std::uint32_t, 256> colours;
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = 0xFF000000u | std::uint32_t{dacTo8Bits(dac[3 * i])} << 16 |
                     std::uint32_t{dacTo8Bits(dac[3 * i + 1])} << 8 | dacTo8Bits(dac[3 * i + 2]);

    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < kDisplayHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * pitch);
        const std::uint8_t* source = videoMemory + y * kDisplayWidth;
        for (int x = 0; x < kDisplayWidth; ++x) row[x] = colours[source[x]];
    }
    SDL_UnlockTexture(texture_);
    redraw();
}

void SdlVideo::redraw() {
    if (renderer_ == nullptr) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) == 0) {
        const DisplayRect fit = fitDisplay(width, height);
        const SDL_Rect dest{fit.x, fit.y, fit.w, fit.h};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    }
    SDL_RenderPresent(renderer_);
}

void SdlVideo::toggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Over the game, a pointer is only in the way.
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    redraw();
}

std::uint32_t SdlVideo::windowId() const { return SDL_GetWindowID(window_); }

}  // namespace zarkon

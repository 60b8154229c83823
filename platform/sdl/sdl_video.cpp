#include "platform/sdl/sdl_video.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "platform/game_files/messages.h"
#include "platform/sdl/gpu_presenter.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/surface_presenter.h"
#include "platform/sdl/window_icon.h"

namespace zarkon {

namespace {

constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;
constexpr int kLogicalWidth = kDisplayWidth;  // 320x200 shown as 320x240 square pixels
constexpr int kLogicalHeight = 240;
// Room left for the title bar and frame that the window manager adds.
constexpr int kDecorationAllowance = 64;
constexpr int kLargestDefaultScale = 3;

// OpenGL that Mesa runs on the CPU: every pixel of the scaled picture is
// then worked out by its threads, many times what the game itself costs.
bool softwareOpenGl(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast"})
        if (name.find(cpu) != std::string::npos) return true;
    return false;
}

// Without a GPU device node there is no GPU driver to find, and loading
// OpenGL only to learn that would cost its whole weight in memory.
bool noGpuDevice() {
#ifdef __linux__
    std::error_code ec;
    return !std::filesystem::exists("/dev/dri", ec);
#else
    return false;
#endif
}

}  // namespace

void dacToArgb(const std::uint8_t* dac, std::uint32_t* colours) {
    for (std::size_t i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | std::uint32_t{dacTo8Bits(dac[3 * i])} << 16 |
                     std::uint32_t{dacTo8Bits(dac[3 * i + 1])} << 8 | dacTo8Bits(dac[3 * i + 2]);
}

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

IntegerFit integerFit(int width, int height) {
    if (width <= 0 || height <= 0) return {1, 1, {}};
    const DisplayRect area = fitDisplay(width, height);
    IntegerFit f;
    f.scaleX = std::max(1, area.w / kDisplayWidth);
    f.scaleY = std::max(1, area.h / kDisplayHeight);
    f.rect.w = kDisplayWidth * f.scaleX;
    f.rect.h = kDisplayHeight * f.scaleY;
    f.rect.x = (width - f.rect.w) / 2;
    f.rect.y = (height - f.rect.h) / 2;
    return f;
}

void defaultWindowSize(int desktopWidth, int desktopHeight, int& width, int& height) {
    int scale = kLargestDefaultScale;
    while (scale > 1 && (kLogicalWidth * scale > desktopWidth ||
                         kLogicalHeight * scale > desktopHeight - kDecorationAllowance))
        --scale;
    width = kLogicalWidth * scale;
    height = kLogicalHeight * scale;
}

std::unique_ptr<SdlVideo> SdlVideo::open(const VideoSetup& setup, std::string& error) {
    std::unique_ptr<SdlVideo> video(new SdlVideo());

    int width = setup.width, height = setup.height;
    if (width <= 0 || height <= 0) {
        width = kLogicalWidth * kLargestDefaultScale;
        height = kLogicalHeight * kLargestDefaultScale;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
            defaultWindowSize(usable.w, usable.h, width, height);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (setup.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    video->window_ = SDL_CreateWindow("ZARKON", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      width, height, flags);
    if (video->window_ == nullptr) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(video->window_, kLogicalWidth, kLogicalHeight);
    if (setup.fullScreen) SDL_ShowCursor(SDL_DISABLE);
    setWindowIcon(video->window_, setup.icon);
    if (!video->choosePresenter(setup, error)) return nullptr;
    if (setup.verbose) PlayerMessage(PlayerMessage::Stream::output) << video->description_;
    return video;
}

bool SdlVideo::choosePresenter(const VideoSetup& setup, std::string& error) {
    const std::string scaling = scalingName(setup.scaling);
    auto useSurface = [&](const std::string& why) {
        std::string surfaceError;
        auto surface = SurfacePresenter::open(window_, setup.scaling, surfaceError);
        if (!surface) return false;
        presenter_ = std::move(surface);
        const char* shown = setup.scaling == ScalingMode::nearest ? "nearest" : "integer";
        description_ = std::string("drawing straight into the window (framebuffer path, ") + shown +
                       " scaling)" + (why.empty() ? "" : ": " + why);
        return true;
    };

    if (setup.renderer == RendererChoice::framebuffer && useSurface("asked for")) return true;
    if (setup.renderer == RendererChoice::automatic && noGpuDevice() && useSurface("no GPU device"))
        return true;

    auto gpu = GpuPresenter::open(window_, setup.scaling, setup.vsync, error);
    if (!gpu) return setup.renderer != RendererChoice::gpu && useSurface(error);
    const std::string name = gpu->rendererName();
    const std::string gl = gpu->openGlRenderer();
    if (setup.renderer == RendererChoice::automatic) {
        std::string why;
        if (gpu->software())
            why = "SDL's renderer is software";
        else if (softwareOpenGl(gl))
            why = "OpenGL runs on the CPU (" + gl + ")";
        if (!why.empty()) {
            gpu.reset();
            if (useSurface(why)) return true;
            gpu = GpuPresenter::open(window_, setup.scaling, setup.vsync, error);
            if (!gpu) return false;
        }
    }
    description_ = "drawing through the GPU (" + name + (gl.empty() ? "" : ": " + gl) + ", " +
                   scaling + " scaling" + (setup.vsync ? ", vsync" : "") + ")";
    presenter_ = std::move(gpu);
    return true;
}

SdlVideo::~SdlVideo() {
    presenter_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool SdlVideo::recreate(std::string& error) { return presenter_->recreate(error); }

void SdlVideo::draw(const std::uint8_t* videoMemory, const std::uint8_t* dac) {
    presenter_->draw(videoMemory, dac);
}

void SdlVideo::redraw() { presenter_->redraw(); }

bool SdlVideo::fullScreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlVideo::windowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void SdlVideo::toggleFullScreen() {
    const bool full = fullScreen();
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Over the game, a pointer is only in the way.
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    redraw();
}

}  // namespace zarkon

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

constexpr int kLogicalWidth = kDisplayWidth;  // 320x200 shown as 320x240 square pixels
constexpr int kLogicalHeight = 240;
// Room left for the title bar and frame that the window manager adds.
constexpr int kDecorationAllowance = 64;
// How much of a window must lie on a display for the player to take hold of
// it and drag it back.
constexpr int kGraspWidth = 64;
constexpr int kGraspHeight = 32;
constexpr int kLargestDefaultScale = 3;

// OpenGL that Mesa runs on the CPU: every pixel of the scaled picture is
// then worked out by its threads, many times what the game itself costs.
bool softwareOpenGl(std::string name) {
    // tolower() is undefined for negative values, which a plain char can hold; hence the unsigned
    // char.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast"})
        if (name.find(cpu) != std::string::npos) return true;
    // An empty or unknown name counts as a real GPU.
    return false;
}

// Without a GPU device node there is no GPU driver to find, and loading
// OpenGL only to learn that would cost its whole weight in memory.
bool noGpuDevice() {
#ifdef __linux__
    std::error_code ec;
    // With an error code exists() gives false instead of throwing, so a failed look also counts as
    // no device.
    return !std::filesystem::exists("/dev/dri", ec);
#else
    return false;
#endif
}

}  // namespace

void dacToArgb(const std::uint8_t* dac, std::uint32_t* colours) {
    // The table holds three bytes a colour: red, green, blue. Once widened to 8 bits, 255, 128 and
    // 0 become 0xFFFF8000, with the alpha byte full.
    for (std::size_t i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | std::uint32_t{dacTo8Bits(dac[3 * i])} << 16 |
                     std::uint32_t{dacTo8Bits(dac[3 * i + 1])} << 8 | dacTo8Bits(dac[3 * i + 2]);
}

void defaultWindowSize(int desktopWidth, int desktopHeight, int& width, int& height) {
    // On a desktop of 1366x768, scale 3 needs 720 lines but only 768 - 64 = 704 are free, so the
    // window becomes 640x480. Scale 1 is taken even where it does not fit.
    int scale = kLargestDefaultScale;
    while (scale > 1 && (kLogicalWidth * scale > desktopWidth ||
                         kLogicalHeight * scale > desktopHeight - kDecorationAllowance))
        --scale;
    width = kLogicalWidth * scale;
    height = kLogicalHeight * scale;
}

WindowPlace placeWindow(const WindowPlace* saved, int width, int height,
                        const std::vector<DisplayRect>& displays) {
    auto onDisplay = [&](const DisplayRect& d) {
        // The sides of the overlap, negative when window and display lie apart. A window 960 wide
        // at x = 1856 on a display of 1920 shows 64 columns and stays; at x = 1860 it shows 60 and
        // is moved. The min() below lets a window smaller than the grasp area pass when it is
        // wholly visible.
        const int w = std::min(saved->x + width, d.x + d.w) - std::max(saved->x, d.x);
        const int h = std::min(saved->y + height, d.y + d.h) - std::max(saved->y, d.y);
        return w >= std::min(kGraspWidth, width) && h >= std::min(kGraspHeight, height);
    };
    if (saved != nullptr)
        for (const DisplayRect& d : displays)
            if (onDisplay(d)) return *saved;
    int display = 0;
    // The remembered number may be past the end of today's list, so it is checked before it is
    // used as an index.
    if (saved != nullptr && saved->display >= 0 &&
        saved->display < static_cast<int>(displays.size()))
        display = saved->display;
    if (displays.empty()) return {};
    const DisplayRect& d = displays[static_cast<std::size_t>(display)];
    // A window of 960x720 on a display of 1920x1080 at the origin goes to 480, 180. One larger
    // than the display hangs over equally on both sides.
    return {d.x + (d.w - width) / 2, d.y + (d.h - height) / 2, display};
}

std::unique_ptr<SdlVideo> SdlVideo::open(const VideoSetup& setup, std::string& error) {
    // From here on an early return destroys `video`, whose destructor copes with a missing
    // presenter or window.
    std::unique_ptr<SdlVideo> video(new SdlVideo());

    int width = setup.width, height = setup.height;
    // One missing dimension is enough to replace both, so a lone width or height is not kept.
    if (width <= 0 || height <= 0) {
        width = kLogicalWidth * kLargestDefaultScale;
        height = kLogicalHeight * kLargestDefaultScale;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
            defaultWindowSize(usable.w, usable.h, width, height);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (setup.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::vector<DisplayRect> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) == 0) displays.push_back({b.x, b.y, b.w, b.h});
    }
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (!displays.empty()) {
        const WindowPlace place =
            placeWindow(setup.placed ? &setup.place : nullptr, width, height, displays);
        x = place.x;
        y = place.y;
    }
    video->window_ = SDL_CreateWindow("ZARKON", x, y, width, height, flags);
    if (video->window_ == nullptr) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(video->window_, kLogicalWidth, kLogicalHeight);
    if (setup.fullScreen) SDL_ShowCursor(SDL_DISABLE);
    setWindowIcon(video->window_, setup.icon);
    if (!video->choosePresenter(setup, error)) return nullptr;
    if (setup.verbose) {
        // The picture is scaled to the pixels the path draws in; a window
        // surface of fewer pixels than the window has is enlarged by the
        // desktop, which a player should be told.
        int w = 0, h = 0, pixelsW = 0, pixelsH = 0;
        video->presenter_->outputSize(w, h);
        SDL_GetWindowSizeInPixels(video->window_, &pixelsW, &pixelsH);
        std::string size = "; the picture scaled to " + std::to_string(w) + "x" + std::to_string(h);
        if (w < pixelsW || h < pixelsH)
            size += " of the window's " + std::to_string(pixelsW) + "x" + std::to_string(pixelsH) +
                    " pixels (the desktop enlarges it)";
        PlayerMessage(PlayerMessage::Stream::output) << video->description_ << size;
    }
    return video;
}

bool SdlVideo::choosePresenter(const VideoSetup& setup, std::string& error) {
    const std::string scaling = scalingName(setup.scaling);
    auto useSurface = [&](const std::string& why) {
        // This message goes no further: when neither path opens, the caller gets the GPU's error.
        std::string surfaceError;
        auto surface = SurfacePresenter::open(window_, setup.scaling, surfaceError);
        if (!surface) return false;
        presenter_ = std::move(surface);
        description_ = "drawing straight into the window (framebuffer path, " + scaling +
                       " scaling)" + (why.empty() ? "" : ": " + why);
        return true;
    };

    // A request for the framebuffer is a preference: if the window has no usable surface, the GPU
    // path below is tried.
    if (setup.renderer == RendererChoice::framebuffer && useSurface("asked for")) return true;
    if (setup.renderer == RendererChoice::automatic && noGpuDevice() && useSurface("no GPU device"))
        return true;

    auto gpu = GpuPresenter::open(window_, setup.scaling, setup.vsync, error);
    // Only an explicit choice of the GPU makes its failure final; otherwise the surface is tried,
    // with the GPU's error as the reason in the description.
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
            // SDL does not allow a renderer and a window surface on the same window, so the
            // renderer goes before the surface is tried. If there is no surface after all, the
            // slow renderer is opened again, as it still shows a picture.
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
    // The presenter draws on the window and must go first. Left to the member's own destruction,
    // it would go after this body, when the window is already destroyed.
    presenter_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool SdlVideo::recreate(std::string& error) { return presenter_->recreate(error); }

void SdlVideo::draw(const std::uint8_t* videoMemory, const std::uint8_t* dac) {
    presenter_->draw(videoMemory, dac);
}

void SdlVideo::redraw() { presenter_->redraw(); }

bool SdlVideo::fullScreen() const {
    // SDL's desktop flag includes the plain full-screen bit, so the test holds for either kind of
    // full screen.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlVideo::windowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

WindowPlace SdlVideo::windowPlace() const {
    WindowPlace p;
    SDL_GetWindowPosition(window_, &p.x, &p.y);
    // On X11 a window is opened with its frame's corner where it is asked to
    // be, while its position is the picture's: the place kept is the frame's,
    // or every start would open it one title bar lower. Elsewhere (Windows) a
    // window opens with its picture where asked.
    const char* driver = SDL_GetCurrentVideoDriver();
    int top = 0, left = 0, bottom = 0, right = 0;
    if (driver != nullptr && std::string_view(driver) == "x11" &&
        SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
        p.x -= left;
        p.y -= top;
    }
    p.display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    return p;
}

void SdlVideo::toggleFullScreen() {
    // Read before the switch: `full` is the mode being left, so the pointer comes back when it is
    // true.
    const bool full = fullScreen();
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Over the game, a pointer is only in the way.
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    redraw();
}

}  // namespace zarkon

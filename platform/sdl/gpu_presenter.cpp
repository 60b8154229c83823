/*
 * Turns each frame of palette indices into RGB pixels in a streaming texture and lets SDL's
 * renderer scale that to the window. open() builds the renderer and texture through make() and
 * presents once. From then on draw() refills the texture and ends in redraw(), which can also run
 * alone because the texture keeps the last frame. recreate() runs destroy() and make() again but
 * presents nothing itself, and the old frame is gone until the next draw().
 */
#include "platform/sdl/gpu_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "platform/sdl/sdl_video.h"

namespace zarkon {

std::unique_ptr<GpuPresenter> GpuPresenter::open(SDL_Window* window, ScalingMode scaling,
                                                 bool vsync, std::string& error) {
    std::unique_ptr<GpuPresenter> p(new GpuPresenter(window, scaling, vsync));
    if (!p->make(error)) return nullptr;
    p->redraw();
    return p;
}

GpuPresenter::~GpuPresenter() { destroy(); }

// When this returns false, both handles are null, so draw() and redraw() do nothing until a later
// recreate() succeeds.
bool GpuPresenter::make(std::string& error) {
    // Vsync only when asked: presenting must not hold up the game's own timing.
    renderer_ = SDL_CreateRenderer(window_, -1, vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (renderer_ == nullptr) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 kDisplayWidth, kDisplayHeight);
    if (texture_ == nullptr) {
        error = std::string("cannot make the display texture: ") + SDL_GetError();
        destroy();
        return false;
    }
    // Nearest keeps pixel edges hard when this texture is enlarged; smoothing is left to the block
    // texture.
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    // Sharp scaling has to draw into a texture. The change to integer overwrites the requested
    // mode, so it also lasts through a later recreate().
    if (scaling_ == ScalingMode::sharp && !SDL_RenderTargetSupported(renderer_))
        scaling_ = ScalingMode::integer;
    // Start black, as the monitor is before the first frame.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
        // The pitch is in bytes and may include padding, so the fill covers pitch times height
        // rather than width times height.
        std::fill_n(static_cast<std::uint8_t*>(pixels),
                    static_cast<std::size_t>(pitch) * kDisplayHeight, std::uint8_t{0});
        SDL_UnlockTexture(texture_);
    }
    return true;
}

// Textures go before the renderer, since destroying a renderer frees its textures and would leave
// these pointers dangling. Nulling everything makes a second call harmless, as when the destructor
// follows a failed make().
void GpuPresenter::destroy() {
    if (blocks_ != nullptr) SDL_DestroyTexture(blocks_);
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    blocks_ = nullptr;
    blocksWidth_ = blocksHeight_ = 0;
    texture_ = nullptr;
    renderer_ = nullptr;
}

bool GpuPresenter::recreate(std::string& error) {
    destroy();
    return make(error);
}

void GpuPresenter::outputSize(int& width, int& height) const {
    width = height = 0;
    if (renderer_ != nullptr) SDL_GetRendererOutputSize(renderer_, &width, &height);
}

std::string GpuPresenter::rendererName() const {
    SDL_RendererInfo info;
    if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) return {};
    return info.name != nullptr ? info.name : "";
}

// A renderer that is absent or cannot be queried counts as software.
bool GpuPresenter::software() const {
    SDL_RendererInfo info;
    if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) return true;
    return (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::string(info.name) == "software";
}

std::string GpuPresenter::openGlRenderer() const {
    // Searching from position 0 only tests the prefix, so "opengles2" passes as well as "opengl".
    if (rendererName().rfind("opengl", 0) != 0) return {};
    // The renderer's context is current after it was made; GL_RENDERER is 0x1F01.
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return {};
    const unsigned char* name = getString(0x1F01);
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

void GpuPresenter::draw(const std::uint8_t* videoMemory, const std::uint8_t* dac) {
    if (texture_ == nullptr) return;
    // The palette is converted once a frame, leaving one table lookup for each of the 64,000
    // pixels.
    std::uint32_t colours[256];
    dacToArgb(dac, colours);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < kDisplayHeight; ++y) {
        // Rows are stepped in bytes before the cast: 320 pixels take 1280 bytes, but the pitch can
        // be larger.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * pitch);
        const std::uint8_t* source = videoMemory + y * kDisplayWidth;
        for (int x = 0; x < kDisplayWidth; ++x) row[x] = colours[source[x]];
    }
    SDL_UnlockTexture(texture_);
    redraw();
}

// Keeps one texture and replaces it only when the size changes, so repeated frames allocate
// nothing. Null means it could not be made; the next redraw tries again.
SDL_Texture* GpuPresenter::blockTexture(int width, int height) {
    if (blocks_ != nullptr && blocksWidth_ == width && blocksHeight_ == height) return blocks_;
    if (blocks_ != nullptr) SDL_DestroyTexture(blocks_);
    blocks_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width,
                                height);
    blocksWidth_ = blocks_ != nullptr ? width : 0;
    blocksHeight_ = blocks_ != nullptr ? height : 0;
    if (blocks_ != nullptr) SDL_SetTextureScaleMode(blocks_, SDL_ScaleModeLinear);
    return blocks_;
}

void GpuPresenter::redraw() {
    if (renderer_ == nullptr) return;
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return;
    const DisplayRect fit = fitDisplay(width, height);
    const IntegerFit whole = integerFit(width, height);
    const SDL_Rect fitRect{fit.x, fit.y, fit.w, fit.h};
    const SDL_Rect wholeRect{whole.rect.x, whole.rect.y, whole.rect.w, whole.rect.h};

    SDL_Texture* smooth = nullptr;
    // Where the two rectangles agree, the extra pass would change nothing and is skipped.
    if (scaling_ == ScalingMode::sharp && whole.rect != fit) {
        // The enlargement to whole blocks, drawn first into its own texture.
        smooth = blockTexture(whole.rect.w, whole.rect.h);
        if (smooth != nullptr && SDL_SetRenderTarget(renderer_, smooth) == 0) {
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            // Back to the window: otherwise the clear and the copy below would go into the block
            // texture.
            SDL_SetRenderTarget(renderer_, nullptr);
        } else {
            // Drawing then falls through to the whole-block rectangle, as for integer scaling.
            smooth = nullptr;
        }
    }
    // Clearing paints the borders, and is needed every time because the back buffer's contents are
    // not kept after a present.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (smooth != nullptr)
        SDL_RenderCopy(renderer_, smooth, nullptr, &fitRect);
    else if (scaling_ == ScalingMode::nearest)
        SDL_RenderCopy(renderer_, texture_, nullptr, &fitRect);
    else  // integer, or sharp where whole blocks already fill the area
        SDL_RenderCopy(renderer_, texture_, nullptr, &wholeRect);
    SDL_RenderPresent(renderer_);
}

}  // namespace zarkon

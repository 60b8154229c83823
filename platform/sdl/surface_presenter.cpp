#include "platform/sdl/surface_presenter.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/sdl/sdl_video.h"

namespace zarkon {

std::unique_ptr<SurfacePresenter> SurfacePresenter::open(SDL_Window* window, ScalingMode scaling,
                                                         std::string& error) {
    // Without this SDL would put an OpenGL texture behind the surface, and
    // with it all the cost this path is here to avoid.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        error = std::string("the window has no surface to draw in: ") + SDL_GetError();
        return nullptr;
    }
    if (surface->format->BytesPerPixel != 4) {
        error = "the window's pixels are not 32-bit";
        return nullptr;
    }
    std::unique_ptr<SurfacePresenter> p(new SurfacePresenter(window, scaling));
    p->redraw();
    return p;
}

void SurfacePresenter::draw(const std::uint8_t* videoMemory, const std::uint8_t* dac) {
    // In play most of the field stays as it was: only what changed is drawn
    // again, unless the colours changed (a fade) and with them everything.
    const bool sameColours = std::memcmp(dac_.data(), dac, dac_.size()) == 0;
    const DisplayChange change = DisplayChange::between(video_.data(), videoMemory);
    std::memcpy(video_.data(), videoMemory, video_.size());
    std::memcpy(dac_.data(), dac, dac_.size());
    show(false, sameColours ? &change : nullptr);
}

void SurfacePresenter::redraw() { show(true, nullptr); }

void SurfacePresenter::outputSize(int& width, int& height) const {
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    width = surface != nullptr ? surface->w : 0;
    height = surface != nullptr ? surface->h : 0;
}

void SurfacePresenter::show(bool whole, const DisplayChange* change) {
    // A resize gives the window a new surface; SDL hands it out here.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) {
        surfaceWidth_ = -1;  // what is there now is not known: draw it all next time
        return;
    }
    if (surface->w != surfaceWidth_ || surface->h != surfaceHeight_) whole = true;
    if (whole) change = nullptr;
    const IntegerFit blocks = integerFit(surface->w, surface->h);
    const DisplayRect dest =
        scaling_ == ScalingMode::integer ? blocks.rect : fitDisplay(surface->w, surface->h);
    const bool sharp = scaling_ == ScalingMode::sharp;

    std::uint32_t argb[256];
    dacToArgb(dac_.data(), argb);
    std::uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = SDL_MapRGB(surface->format, static_cast<Uint8>(argb[i] >> 16),
                                static_cast<Uint8>(argb[i] >> 8), static_cast<Uint8>(argb[i]));

    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        surfaceWidth_ = -1;
        return;
    }
    if (whole) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        surfaceWidth_ = surface->w;
        surfaceHeight_ = surface->h;
    }
    auto scale = [&](const DisplayChange* part) {
        return scaler_.scale(video_.data(), colours, static_cast<std::uint8_t*>(surface->pixels),
                             surface->pitch, surface->w, surface->h, dest,
                             sharp ? blocks.scaleX : 0, sharp ? blocks.scaleY : 0, part);
    };
    std::vector<DisplayRect> written;
    if (change == nullptr) {
        written = scale(nullptr);
    } else {
        // Box by box: the spots that changed, not the box around them all.
        for (const DisplayRect& box : change->boxes()) {
            const DisplayChange part = change->within(box);
            const std::vector<DisplayRect> rects = scale(&part);
            written.insert(written.end(), rects.begin(), rects.end());
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

    // Only what was drawn changed: the X server copies no more than that.
    if (whole) {
        SDL_UpdateWindowSurface(window_);
        return;
    }
    std::vector<SDL_Rect> rects;
    for (const DisplayRect& d : written) rects.push_back({d.x, d.y, d.w, d.h});
    if (!rects.empty())
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

}  // namespace zarkon

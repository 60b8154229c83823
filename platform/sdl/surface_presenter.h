// The display written straight into the window's own pixels (SDL's window
// surface, with no OpenGL beneath it): on a computer without a GPU this costs
// a fraction of what OpenGL on the CPU does. Sharp, integer or nearest
// scaling (surface_scaler.h); only changed frames are drawn, and the borders
// only after a resize.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/host_common/window_options.h"
#include "platform/pc/pc.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/surface_scaler.h"

struct SDL_Window;

namespace zarkon {

class SurfacePresenter final : public Presenter {
public:
    // Null, with a message in `error`, when the window has no 32-bit surface.
    static std::unique_ptr<SurfacePresenter> open(SDL_Window* window, ScalingMode scaling,
                                                  std::string& error);

    void draw(const std::uint8_t* videoMemory, const std::uint8_t* dac) override;
    void redraw() override;
    void outputSize(int& width, int& height) const override;

private:
    SurfacePresenter(SDL_Window* window, ScalingMode scaling)
        : window_(window), scaling_(scaling) {}
    void show(bool whole, const DisplayChange* change);

    SDL_Window* window_;
    ScalingMode scaling_;
    SurfaceScaler scaler_;
    VideoMemory video_{};
    DacTable dac_{};
    int surfaceWidth_ = -1, surfaceHeight_ = -1;  // the size the borders were cleared at
};

}  // namespace zarkon

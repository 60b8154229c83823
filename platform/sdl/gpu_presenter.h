// The display as a 320x200 texture, scaled by the GPU. For sharp scaling it
// is first enlarged to whole-pixel blocks in a second texture, which is then
// scaled smoothly the last fraction to fill the 4:3 area.
#pragma once

#include <memory>
#include <string>

#include "platform/host_common/window_options.h"
#include "platform/sdl/presenter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace zarkon {

class GpuPresenter final : public Presenter {
public:
    // Null, with a message in `error`, when SDL has no renderer for the window.
    static std::unique_ptr<GpuPresenter> open(SDL_Window* window, ScalingMode scaling, bool vsync,
                                              std::string& error);
    ~GpuPresenter() override;

    void draw(const std::uint8_t* videoMemory, const std::uint8_t* dac) override;
    void redraw() override;
    bool recreate(std::string& error) override;
    void outputSize(int& width, int& height) const override;

    // SDL's name of the renderer ("opengl", "software", ...).
    std::string rendererName() const;
    bool software() const;
    // What OpenGL says it runs on ("llvmpipe (LLVM 15.0.6, 256 bits)"), or
    // empty when the renderer is not OpenGL.
    std::string openGlRenderer() const;

private:
    GpuPresenter(SDL_Window* window, ScalingMode scaling, bool vsync)
        : window_(window), scaling_(scaling), vsync_(vsync) {}
    bool make(std::string& error);
    void destroy();
    SDL_Texture* blockTexture(int width, int height);

    SDL_Window* window_;
    ScalingMode scaling_;
    bool vsync_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* blocks_ = nullptr;  // sharp: the whole-pixel enlargement
    int blocksWidth_ = 0, blocksHeight_ = 0;
};

}  // namespace zarkon

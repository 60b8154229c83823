/*
 * Decodes the PNG into RGBA bytes, wraps them in an SDL surface and hands that to the window;
 * failure at either step returns false before the window is touched.
 */
#include "platform/sdl/window_icon.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/file_writers/png_reader.h"

namespace zarkon {

namespace {

// An icon larger than this is not an icon.
constexpr int kLargestIconSide = 1024;

}  // namespace

bool setWindowIcon(SDL_Window* window, const std::filesystem::path& png) {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    if (!readPngRgba(png, kLargestIconSide, width, height, pixels)) return false;
    // The surface borrows `pixels` without copying, so the vector must outlive it.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return false;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
    return true;
}

}  // namespace zarkon

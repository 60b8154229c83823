// The picture scaled on the CPU, for the path that writes the window's own
// pixels: each source row is turned into screen pixels once, and the rows
// that repeat it are plain copies.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/sdl/sdl_video.h"

namespace zarkon {

// Where one screen column (or row) takes its colour from: source pixel
// `first`, blended with `second` by `weight` / 256 (0: `first` alone).
struct ScaleTap {
    std::uint16_t first = 0, second = 0;
    std::uint16_t weight = 0;
    bool operator==(const ScaleTap&) const = default;
};

// Nearest: each of `size` screen pixels takes the source pixel its position
// falls in, so a whole multiple of `sources` gets exact blocks.
std::vector<ScaleTap> nearestTaps(int size, int sources);
// Sharp: the source enlarged to whole blocks of `block` screen pixels, that
// image then stretched smoothly over `size`: the screen pixels well inside a
// block are its source pixel, the one or two at a block's edge a blend of
// the two source pixels beside it.
std::vector<ScaleTap> sharpTaps(int size, int sources, int block);

class SurfaceScaler {
public:
    // Writes the 320x200 indices of `videoMemory`, through `colours`, into
    // `dest` of a 32-bit image of `width` x `height` pixels, `pitch` bytes a
    // row. Nearest scaling when `blockX` and `blockY` are 0; sharp with
    // blocks of that size otherwise. Only the part of `dest` inside the
    // image is written; with a `change`, only the screen pixels that show
    // any of it. Returns the rectangles written. Blends work on each byte of
    // a pixel, so any 32-bit format with 8-bit channels comes out right.
    std::vector<DisplayRect> scale(const std::uint8_t* videoMemory, const std::uint32_t* colours,
                                   std::uint8_t* pixels, int pitch, int width, int height,
                                   const DisplayRect& dest, int blockX = 0, int blockY = 0,
                                   const DisplayChange* change = nullptr);

private:
    struct Axis {
        std::vector<ScaleTap> taps;
        int size = -1, block = -1;
        void update(int newSize, int sources, int newBlock);
    };
    const std::uint32_t* expand(const std::uint8_t* videoMemory, const std::uint32_t* colours,
                                int sourceRow, int keep, int x0, int x1);

    Axis columns_, rows_;
    // The two source rows last turned into screen pixels, for the blended
    // rows between them.
    std::vector<std::uint32_t> expanded_[2];
    int expandedRow_[2] = {-1, -1};
};

}  // namespace zarkon

// The picture scaled on the CPU, for the path that writes the window's own
// pixels: each source row is turned into screen pixels once, and the rows
// that repeat it are plain copies.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sdl/sdl_video.h"

namespace zarkon {

class SurfaceScaler {
public:
    // Writes the 320x200 indices of `videoMemory`, through `colours`, into
    // `dest` of a 32-bit image of `width` x `height` pixels, `pitch` bytes a
    // row. Each screen pixel takes the source pixel its position falls in,
    // so an integer-scaled `dest` gets exact blocks. Only the part of `dest`
    // inside the image is written.
    void scale(const std::uint8_t* videoMemory, const std::uint32_t* colours, std::uint8_t* pixels,
               int pitch, int width, int height, const DisplayRect& dest);

private:
    std::vector<std::uint16_t> sourceColumn_;  // for each screen column of dest
    int mappedWidth_ = -1;
};

}  // namespace zarkon

// The display in the page: video memory through the DAC as RGBA pixels on
// the page's 320x200 canvas. The page scales the canvas itself.
#pragma once

#include <cstdint>
#include <vector>

namespace zarkon {

class CanvasVideo {
public:
    CanvasVideo();
    void draw(const std::uint8_t* videoMemory, const std::uint8_t* dac);

private:
    std::vector<std::uint8_t> rgba_;
};

}  // namespace zarkon

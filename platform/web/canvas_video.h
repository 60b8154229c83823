// The display in the page: video memory through the DAC as RGBA pixels,
// handed to the page, which draws them on its canvas in whole-pixel blocks
// (page/scaling.js) by the window's block rule (zk_display_blocks).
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

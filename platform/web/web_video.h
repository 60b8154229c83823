// The display in the page: video memory through the DAC as RGBA pixels,
// handed to the page, which draws them on its canvas in whole-pixel blocks
// (page/scaling.js) by the window's block rule (zk_display_blocks).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/host_common/display.h"

namespace zarkon {

class WebVideo {
public:
    WebVideo();
    void draw(const std::uint8_t* videoMemory, const std::uint8_t* dac);

private:
    std::vector<std::uint8_t> rgba_;
    // The frame on the page now.
    std::array<std::uint8_t, kDisplayPixels> video_{};
    std::array<std::uint8_t, 256 * 3> dac_{};
    bool drawn_ = false;
};

}  // namespace zarkon

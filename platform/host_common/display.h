// What the monitor shows of mode 13h: 320x200 pixels of video memory, each
// an index into the DAC's 256 colours of 6 bits a channel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/pc/pc.h"  // the size of mode 13h

namespace zarkon {

// A 6-bit DAC value as 8 bits: repeating the top bits below them spreads
// 0..63 evenly over 0..255. Bits above the DAC's six are not shown.
constexpr std::uint8_t dacTo8Bits(std::uint8_t v) {
    v &= 0x3F;
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

// 320x200 RGB, 3 bytes a pixel, of what video memory shows through the DAC.
std::vector<std::uint8_t> displayToRgb(const std::uint8_t* videoMemory, const std::uint8_t* dac);
// The same into `rgba`, kDisplayPixels * 4 bytes, each pixel opaque.
void displayToRgba(const std::uint8_t* videoMemory, const std::uint8_t* dac, std::uint8_t* rgba);

// The picture a back end shows now, so that a frame the same as it (the
// menus redraw theirs a hundred times a second) is not drawn again.
class ShownFrame {
public:
    bool same(const std::uint8_t* videoMemory, const std::uint8_t* dac) const {
        return valid_ && std::memcmp(video_.data(), videoMemory, video_.size()) == 0 &&
               std::memcmp(dac_.data(), dac, dac_.size()) == 0;
    }
    void take(const std::uint8_t* videoMemory, const std::uint8_t* dac) {
        std::memcpy(video_.data(), videoMemory, video_.size());
        std::memcpy(dac_.data(), dac, dac_.size());
        valid_ = true;
    }
    // Nothing is known to be shown (a new window, say).
    void forget() { valid_ = false; }

private:
    std::array<std::uint8_t, kDisplayPixels> video_{};
    std::array<std::uint8_t, 256 * 3> dac_{};
    bool valid_ = false;
};

}  // namespace zarkon

#include "platform/host_common/display.h"

namespace zarkon {

std::vector<std::uint8_t> displayToRgb(const std::uint8_t* videoMemory, const std::uint8_t* dac) {
    std::vector<std::uint8_t> rgb(kDisplayPixels * 3);
    for (std::size_t i = 0; i < kDisplayPixels; ++i) {
        const std::uint8_t* entry = dac + videoMemory[i] * 3;
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = dacTo8Bits(entry[c]);
    }
    return rgb;
}

void displayToRgba(const std::uint8_t* videoMemory, const std::uint8_t* dac, std::uint8_t* rgba) {
    for (std::size_t i = 0; i < kDisplayPixels; ++i) {
        const std::uint8_t* entry = dac + 3 * videoMemory[i];
        for (int c = 0; c < 3; ++c) *rgba++ = dacTo8Bits(entry[c]);
        *rgba++ = 0xFF;
    }
}

}  // namespace zarkon

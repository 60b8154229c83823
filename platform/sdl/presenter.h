// One way of getting the display into the window. The window picks one at
// start-up: through the GPU where there is a real one, or by writing the
// window's own pixels where rendering would only be OpenGL run on the CPU.
#pragma once

#include <cstdint>
#include <string>

namespace zarkon {

class Presenter {
public:
    virtual ~Presenter() = default;
    // Converts video memory through the DAC and shows it.
    virtual void draw(const std::uint8_t* videoMemory, const std::uint8_t* dac) = 0;
    // Shows the last frame again, borders and all (after an expose or a resize).
    virtual void redraw() = 0;
    // The GPU lost its textures; true when they could be made again.
    virtual bool recreate(std::string& error) { return true; }
    // The pixels the picture is scaled to: on a HiDPI display the window's
    // real pixels, more than its size in desktop coordinates.
    virtual void outputSize(int& width, int& height) const = 0;
};

// The DAC's 256 entries as 0xFFRRGGBB (dacTo8Bits for each channel).
void dacToArgb(const std::uint8_t* dac, std::uint32_t* colours);

}  // namespace zarkon

// The DAC loads and the palette fades. Fades run from level 0 to 31 (never
// 32), one step per vertical retrace, computed into a work palette so the
// caller's palette is only read. A fade-out fades the colours on the screen:
// those of the palette last faded in, even when a new picture's palette has
// been loaded since.
#pragma once

#include <cstdint>

#include "gfx/frame_buffer_kit.h"
#include "gfx/screen_buffer.h"

namespace zarkon {

class PaletteFader {
public:
    explicit PaletteFader(FrameBufferKit& kit);

    void setPalette(const Palette& palette);
    void fadeIn(const Palette& palette);
    void fadeOut();

    // The rest of the group, which the game itself never calls.
    void setPaletteRange(std::int16_t first, std::int16_t count, const std::uint8_t* data);
    void blackOut();
    void fadeInRange(std::int16_t first, std::int16_t count, const std::uint8_t* data);
    void fadeOutRange(std::int16_t first, std::int16_t count, const std::uint8_t* data);
    void rotatePaletteDown(std::int16_t first, std::int16_t count, std::uint8_t* data);
    void rotatePaletteUp(std::int16_t first, std::int16_t count, std::uint8_t* data);

private:
    FrameBufferKit& kit_;
    Palette workPalette_{};
    Palette shown_{};  // the palette last faded in; all black once faded out
};

}  // namespace zarkon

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

// The DAC's 256 colours as 8-bit RGB triples: the palette of a screenshot,
// whose pixels are video memory itself.
std::array<std::uint8_t, 256 * 3> dacPalette(const std::uint8_t* dac);

// 320x200 RGB, 3 bytes a pixel, of what video memory shows through the DAC.
std::vector<std::uint8_t> displayToRgb(const std::uint8_t* videoMemory, const std::uint8_t* dac);
// The same into `rgba`, kDisplayPixels * 4 bytes, each pixel opaque.
void displayToRgba(const std::uint8_t* videoMemory, const std::uint8_t* dac, std::uint8_t* rgba);
// Only the rows `firstRow` to `lastRow` (inclusive) of that, columns `x0`
// to `x1`; the rest of `rgba` is left as it was.
void displayToRgba(const std::uint8_t* videoMemory, const std::uint8_t* dac, std::uint8_t* rgba,
                   int firstRow, int lastRow, int x0, int x1);

// memcmp(a, b, n) == 0, a word at a time: the web build's memcmp goes a
// byte at a time, and the page compares whole frames.
bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n);

// Where a back end puts the display in its output: the 4:3 of a CRT (each
// pixel 1.2 times as tall as wide), and the whole-pixel blocks that sharp
// and integer scaling draw, the same rule for the window and the page.
struct DisplayRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const DisplayRect&) const = default;
};

// The largest 4:3 area centred in an output of `width` x `height` pixels.
DisplayRect fitDisplay(int width, int height);

// Whole-pixel scaling: each axis gets the largest whole multiple of the
// display that fits the 4:3 area (5x6 at 1600x1200, 4x5 at 1920x1080, 3x3 at
// 960x720), centred in the output.
struct IntegerFit {
    int scaleX = 1, scaleY = 1;
    DisplayRect rect;
    bool operator==(const IntegerFit&) const = default;
};
IntegerFit integerFit(int width, int height);

// The part of the display that changed since the frame before: which rows,
// the runs of changed columns in each, and the columns from `x0` to `x1`
// (inclusive) over all of them.
struct DisplayChange {
    struct Run {
        std::int16_t y, x0, x1;  // x1 inclusive
    };
    std::array<bool, kDisplayHeight> rows{};
    std::vector<Run> runs;  // top to bottom, left to right
    int x0 = kDisplayWidth, x1 = -1;
    bool any() const { return x0 <= x1; }
    // The change from `before` to `after`, two frames of video memory.
    static DisplayChange between(const std::uint8_t* before, const std::uint8_t* after);

    // A few boxes, in display pixels, that hold every changed run: in play
    // the ship, the rocks and the score change in far-apart spots, and one
    // box around all of them is most of the screen.
    std::vector<DisplayRect> boxes() const;
    // What of this change lies in `box` (one of boxes()).
    DisplayChange within(const DisplayRect& box) const;
};
inline constexpr std::size_t kMostChangeBoxes = 24;

// The picture a back end shows now, so that a frame the same as it (the
// menus redraw theirs a hundred times a second) is not drawn again.
class ShownFrame {
public:
    bool same(const std::uint8_t* videoMemory, const std::uint8_t* dac) const {
        return valid_ && sameBytes(video_.data(), videoMemory, video_.size()) &&
               sameBytes(dac_.data(), dac, dac_.size());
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

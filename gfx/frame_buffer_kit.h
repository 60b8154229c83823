// The mode-0x13 frame-buffer kit: one current destination (the draw target),
// fast rectangle and line operations on a linear 320x200 byte surface, and
// the flips to video memory.
//
// The surface is addressed linearly, as on the real PC: a block that
// runs past column 319 goes on at the start of the next row. Pixels that
// would fall before the first or after the last byte are dropped.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/screen_buffer.h"
#include "platform/pc/pc.h"

namespace zarkon {

class FrameBufferKit {
public:
    explicit FrameBufferKit(Pc& pc);

    // Byte offset of each row: 320 * y.
    static const std::array<std::uint16_t, kScreenHeight> rowOffset;

    void setGraphicsMode();  // mode 0x13; the draw target becomes video memory
    void setTextMode();      // mode 3; the draw target stays
    void setDrawTarget(ScreenBuffer& buffer);
    ScreenBuffer& drawTarget();
    bool drawTargetIsVideoMemory() const;

    void clearTarget(std::int16_t colour);
    void flipToScreen();
    void fillRect(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                  std::int16_t colour);
    void putPixel(std::int16_t x, std::int16_t y, std::int16_t colour);
    void blit(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
              const std::uint8_t* source);
    void blitMasked(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                    const std::uint8_t* source);
    static void drawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                         std::int16_t colour, ScreenBuffer& buffer);
    static void copyScreenBuffer(const ScreenBuffer& source, ScreenBuffer& destination);

    // The rest of the kit, which the game itself never calls.
    void clearTargetRows(std::int16_t rows, std::int16_t colour);
    void flipToScreenSynced();
    void flipRows(std::int16_t rows);
    void flipRowsSynced(std::int16_t rows);
    void fillRow(std::int16_t y, std::int16_t x, std::int16_t length, std::int16_t colour);
    void flipRect(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height);
    void flipRectSynced(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height);
    std::uint8_t getPixel(std::int16_t x, std::int16_t y);

    // Returns at the start of a vertical retrace (port 0x3DA bit 3).
    void waitForRetrace();

    Pc& pc() { return pc_; }

private:
    Pc& pc_;
    ScreenBuffer* target_;
};

}  // namespace zarkon

#include "screens/page_frame.h"

#include "gfx/frame_buffer_kit.h"

namespace zarkon {

void drawPageFrame(ScreenBuffer& buffer) {
    FrameBufferKit::drawLine(1, 1, 318, 1, kPageFrameColour, buffer);
    FrameBufferKit::drawLine(1, 1, 1, 199, kPageFrameColour, buffer);
    FrameBufferKit::drawLine(318, 1, 318, 199, kPageFrameColour, buffer);
    FrameBufferKit::drawLine(1, 199, 318, 199, kPageFrameColour, buffer);
}

}  // namespace zarkon

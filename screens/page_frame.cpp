/*
 * Frames a full page with four lines, and opens such a page with its title, not yet shown.
 */
#include "screens/page_frame.h"

#include "gfx/frame_buffer_kit.h"

namespace zarkon {

// On the 320 by 200 screen, columns 0 and 319 and row 0 stay outside the frame, while its bottom
// line is the last row, 199.
void drawPageFrame(ScreenBuffer& buffer) {
    FrameBufferKit::drawLine(1, 1, 318, 1, kPageFrameColour, buffer);
    FrameBufferKit::drawLine(1, 1, 1, 199, kPageFrameColour, buffer);
    FrameBufferKit::drawLine(318, 1, 318, 199, kPageFrameColour, buffer);
    FrameBufferKit::drawLine(1, 199, 318, 199, kPageFrameColour, buffer);
}

void openFramedPage(Machine& m, std::int16_t x, std::int16_t y, std::string_view title) {
    m.fader.fadeOut();
    m.kit.clearTarget(0);
    m.text.loadFont(m.files(), "1.zkn");
    m.text.boldOff();
    m.text.setTextColour(2);
    m.text.setTextPosition(x, y);
    m.text.drawText(title);
    drawPageFrame(m.drawBuffer);
}

}  // namespace zarkon

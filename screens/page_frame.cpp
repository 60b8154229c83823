#include "screens/page_frame.h"

#include "gfx/frame_buffer_kit.h"

namespace zarkon {

void drawPageFrame(ScreenBuffer& buffer) {
    FrameBufferKit::drawLine(1, 1, 318, 1, kPageFrameColour, buffer);
    FrameBufferKit::drawLine(1, 1, 1, 199, kPageFrameColour, buffer);
    FrameBufferKit::drawLine(318, 1, 318, 199, kPageFrameColour, buffer);
    FrameBufferKit::drawLine(1, 199, 318, 199, kPageFrameColour, buffer);
}

void openFramedPage(Services& s, std::int16_t x, std::int16_t y, std::string_view title) {
    s.fader.fadeOut();
    s.kit.clearTarget(0);
    s.text.loadFont(s.files(), "1.zkn");
    s.text.boldOff();
    s.text.setTextColour(2);
    s.text.setTextPosition(x, y);
    s.text.drawText(title);
    drawPageFrame(s.drawBuffer);
}

}  // namespace zarkon

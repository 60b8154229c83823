/*
 * Draws filled and framed panels, and opens a full page in the dark for its caller to complete and
 * show.
 */
#include "screens/framed_panel.h"

#include "gfx/frame_buffer_kit.h"

namespace zarkon {

void drawFramedPanel(Machine& m, const FramedPanel& panel) {
    // The fill must come first: the configuration panel's box spans x 80 to 244 and its frame 87
    // to 238, so a later fill would wipe the lines.
    if (panel.fill) m.kit.fillRect(panel.x, panel.y, panel.width, panel.height, *panel.fill);
    ScreenBuffer& buffer = m.drawBuffer;
    FrameBufferKit::drawLine(panel.left, panel.top, panel.right, panel.top, kPanelFrameColour,
                             buffer);
    FrameBufferKit::drawLine(panel.left, panel.top, panel.left, panel.bottom, kPanelFrameColour,
                             buffer);
    FrameBufferKit::drawLine(panel.right, panel.top, panel.right, panel.bottom, kPanelFrameColour,
                             buffer);
    FrameBufferKit::drawLine(panel.left, panel.bottom, panel.right, panel.bottom, kPanelFrameColour,
                             buffer);
}

// Nothing is flipped or faded in here: the caller does both once its own text is drawn.
void openFramedPage(Machine& m, std::int16_t x, std::int16_t y, std::string_view title) {
    m.fader.fadeOut();
    m.kit.clearTarget(0);
    m.text.loadFont(m.files(), "1.zkn");
    m.text.boldOff();
    m.text.setTextColour(2);
    m.text.setTextPosition(x, y);
    m.text.drawText(title);
    drawFramedPanel(m, kPagePanel);
}

}  // namespace zarkon

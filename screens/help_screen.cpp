/*
 * Shows one page of text with sprites among it and waits for a key. showHelp walks the text table
 * and kHelpPictures by the same index, so each line's picture is drawn straight after its text.
 * The whole page is drawn before the flip and the fade-in.
 */
#include "screens/help_screen.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "input/key_codes.h"
#include "screens/framed_panel.h"
#include "session/screen_texts.h"

namespace zarkon {

namespace {

enum class HelpPicture { none, ship, battery, star };

// The picture beside each line of the page (session/screen_texts.h), line
// for line; a "<-" line points at the picture drawn just before it.
struct HelpPictureAt {
    HelpPicture picture;
    std::int16_t x, y;  // top-left corner
};

// The size follows kHelpLines, so an entry too many does not compile. One too few does: the last
// becomes {none, 0, 0}, and an entry dropped from the middle moves the later pictures up a line.
constexpr std::array<HelpPictureAt, std::size(screen_text::kHelpLines)> kHelpPictures = {{
    {HelpPicture::ship, 127, 28},
    {HelpPicture::ship, 127, 43},
    {HelpPicture::ship, 121, 58},
    {HelpPicture::none, 0, 0},
    {HelpPicture::ship, 121, 83},
    {HelpPicture::none, 0, 0},
    {HelpPicture::none, 0, 0},
    {HelpPicture::battery, 15, 145},
    {HelpPicture::star, 20, 165},
    {HelpPicture::none, 0, 0},
    {HelpPicture::none, 0, 0},
    {HelpPicture::none, 0, 0},
}};

void drawPicture(Machine& m, const HelpPictureAt& line) {
    switch (line.picture) {
        case HelpPicture::none:
            break;
        case HelpPicture::ship:  // heading 0, pointing up
            m.kit.blitMasked(line.x, line.y, 9, 9, m.sprites.shipImages[0].data());
            break;
        case HelpPicture::battery:
            m.kit.blitMasked(line.x, line.y, 10, 6, m.sprites.batteryImage.data());
            break;
        case HelpPicture::star:
            m.kit.blitMasked(line.x, line.y, 5, 5, m.sprites.starImage.data());
            break;
    }
}

}  // namespace

void showHelp(Machine& m) {
    using screen_text::kHelpLines;
    using screen_text::kHelpTitle;
    openFramedPage(m, kHelpTitle.x, kHelpTitle.y, kHelpTitle.text);

    // openFramedPage leaves the title's font and colour set, so both are replaced before the body
    // is drawn.
    m.text.loadFont(m.files(), "2.zkn");
    m.text.setTextColour(kHelpLines[0].colour);
    for (std::size_t i = 0; i < std::size(kHelpLines); ++i) {
        drawAtItsPlace(m.text, kHelpLines[i]);
        drawPicture(m, kHelpPictures[i]);
    }

    m.kit.flipToScreen();
    m.fader.fadeIn(m.masterPalette);
    waitForAnyKey(m.pc);
}

}  // namespace zarkon

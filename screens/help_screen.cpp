#include "screens/help_screen.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "input/key_codes.h"
#include "screens/framed_panel.h"

namespace zarkon {

namespace {

enum class HelpPicture { none, ship, battery, star };

struct HelpLine {
    std::int16_t x, y;  // baseline position of the text
    std::string_view text;
    HelpPicture picture;
    std::int16_t pictureX, pictureY;  // top-left corner
};

// The spaces inside the texts line the arrows and words up; they are part of
// the page. The "<-" lines point at the picture drawn just before them.
constexpr std::array<HelpLine, 12> kHelpLines = {{
    {15, 35, "LEFT Key  -> Rotate   counter clockwise.", HelpPicture::ship, 127, 28},
    {15, 50, "RIGHT Key -> Rotate   clockwise.", HelpPicture::ship, 127, 43},
    {15, 65, "UP Key    -> Move   forward in the direction it", HelpPicture::ship, 121, 58},
    {15, 75, "             is pointing.", HelpPicture::none, 0, 0},
    {15, 90, "DOWN Key  -> Stop   from moving.", HelpPicture::ship, 121, 83},
    {15, 105, "CTRL Key  -> Jump to a position on the screen.", HelpPicture::none, 0, 0},
    {15, 120, "SPACE Key -> Fire.", HelpPicture::none, 0, 0},
    {15, 135, "Extra ship every 50,000 points.", HelpPicture::battery, 15, 145},
    {35, 155, "<- Run into battery and gain back shield.", HelpPicture::star, 20, 165},
    {35, 170, "<- Star of Destruction.  Loose shield.", HelpPicture::none, 0, 0},
    {15, 185, "Object: Use your ship to shoot all of the zarkons", HelpPicture::none, 0, 0},
    {15, 195, "        before they run into you.", HelpPicture::none, 0, 0},
}};

constexpr std::int16_t kTextColour = 14;

void drawPicture(Machine& m, const HelpLine& line) {
    switch (line.picture) {
        case HelpPicture::none:
            break;
        case HelpPicture::ship:  // heading 0, pointing up
            m.kit.blitMasked(line.pictureX, line.pictureY, 9, 9, m.sprites.shipImages[0].data());
            break;
        case HelpPicture::battery:
            m.kit.blitMasked(line.pictureX, line.pictureY, 10, 6, m.sprites.batteryImage.data());
            break;
        case HelpPicture::star:
            m.kit.blitMasked(line.pictureX, line.pictureY, 5, 5, m.sprites.starImage.data());
            break;
    }
}

}  // namespace

void showHelp(Machine& m) {
    openFramedPage(m, 90, 17, "ON-LINE HELP");

    m.text.loadFont(m.files(), "2.zkn");
    m.text.setTextColour(kTextColour);
    for (const HelpLine& line : kHelpLines) {
        m.text.setTextPosition(line.x, line.y);
        m.text.drawText(line.text);
        drawPicture(m, line);
    }

    m.kit.flipToScreen();
    m.fader.fadeIn(m.masterPalette);
    waitForAnyKey(m.pc);
}

}  // namespace zarkon

/*
 * Runs a three-line menu that sets the input device. showConfiguration draws the fixed page once,
 * then loops: it handles at most one key and has drawConfigurationBox repaint the box from the
 * selection and from m.program.inputDevice. The selection lives only in the loop, while the device
 * is shared program state, so the bar follows the cursor and the mark follows the stored choice.
 */
#include "screens/configuration_screen.h"

#include <array>

#include "input/key_codes.h"
#include "platform/game_files/messages.h"
#include "screens/framed_panel.h"
#include "session/screen_texts.h"

namespace zarkon {

namespace {

// The values index kConfigurationEntries and are stepped by plus and minus 1, so they must stay
// consecutive and in the table's order.
enum class ConfigEntry { keyboard = 0, joystick = 1, mainMenu = 2 };

using namespace screen_text;

constexpr std::int16_t kBarWidth = 120;
constexpr std::int16_t kBarHeight = 15;

constexpr std::int16_t kBoxColour = 1;

const ScreenText& lineOf(ConfigEntry entry) {
    return kConfigurationEntries[static_cast<int>(entry)];
}

// Only 0 puts the mark at KEYBOARD; the game itself writes nothing but 0
// or 1 to config.dat.
std::int16_t markY(std::int16_t inputDevice) {
    return inputDevice == kKeyboardDevice ? lineOf(ConfigEntry::keyboard).y
                                          : lineOf(ConfigEntry::joystick).y;
}

void drawLabels(Machine& m) {
    for (const ScreenText& line : kConfigurationEntries) drawAtItsPlace(m.text, line);
}

void drawConfigurationPage(Machine& m) {
    m.fader.fadeOut();
    m.kit.blit(0, 0, kScreenWidth, kScreenHeight, m.backgroundBuffer.data());
    m.kit.fillRect(0, 180, 320, 20, 0);

    m.text.loadFont(m.files(), "1.zkn");
    m.text.boldOff();
    m.text.setTextColour(kConfigurationTitle.colour);
    drawAtItsPlace(m.text, kConfigurationTitle);

    drawFramedPanel(m, kConfigurationPanel);

    m.text.loadFont(m.files(), "2.zkn");
    m.text.setTextColour(kConfigurationEntries[0].colour);
    drawLabels(m);

    // The highlight and the mark come with the first pass of the loop.
    m.kit.flipToScreen();
    m.fader.fadeIn(m.masterPalette);
}

void drawConfigurationBox(Machine& m, ConfigEntry selected) {
    const std::int16_t device = m.program.inputDevice;

    // Wiping the box removes the last pass's bar and mark. It covers x 100 to 229 and y 60 to 139,
    // inside the panel's frame lines at 87, 238, 56 and 147, so the frame needs no redrawing.
    m.kit.fillRect(100, 60, 130, 80, kBoxColour);
    m.text.setTextColour(kConfigurationEntries[0].colour);
    drawLabels(m);
    m.text.setTextPosition(kDeviceMarkX, markY(device));
    m.text.drawText(kDeviceMark);

    const ScreenText& line = lineOf(selected);
    const ScreenArea bar = highlightBar(line.y);
    m.kit.fillRect(static_cast<std::int16_t>(bar.left), static_cast<std::int16_t>(bar.top),
                   kBarWidth, kBarHeight, 0);
    // The bar was filled over the labels, so the selected line has to be drawn again on top, and
    // the mark with it when the stored device is this line's.
    m.text.setTextColour(line.highlighted().colour);
    drawAtItsPlace(m.text, line);
    if ((selected == ConfigEntry::keyboard && device == kKeyboardDevice) ||
        (selected == ConfigEntry::joystick && device == kJoystickDevice)) {
        m.text.setTextPosition(kDeviceMarkX, line.y);
        m.text.drawText(kDeviceMark);
    }

    m.kit.flipToScreen();
}

}  // namespace

void showConfiguration(Machine& m) {
    ConfigEntry selected = ConfigEntry::keyboard;
    bool running = true;
    drawConfigurationPage(m);

    // Like the main menu, the loop never waits: every pass redraws the box.
    while (running) {
        if (m.pc.kbhit()) {
            switch (readKeyCode(m.pc)) {
                case kKeyUp:
                    // Wraps from 0 to 2; a plain step would give -1, and lineOf would read outside
                    // its table.
                    selected = selected == ConfigEntry::keyboard
                                   ? ConfigEntry::mainMenu
                                   : static_cast<ConfigEntry>(static_cast<int>(selected) - 1);
                    break;
                case kKeyDown:
                    selected = selected == ConfigEntry::mainMenu
                                   ? ConfigEntry::keyboard
                                   : static_cast<ConfigEntry>(static_cast<int>(selected) + 1);
                    break;
                case kKeyEnter:
                    if (selected == ConfigEntry::mainMenu) {
                        // The loop tests this only at its top, so the box is drawn once more
                        // before the return.
                        running = false;
                    } else {
                        // Saved at once, even when the choice stays the same.
                        m.program.inputDevice =
                            selected == ConfigEntry::keyboard ? kKeyboardDevice : kJoystickDevice;
                        // The box drawn below reads inputDevice afresh, so the mark moves in this
                        // same pass.
                        writeConfigFile(m.files(), m.program.inputDevice);
                    }
                    break;
                case kKeyEscape:
                    running = false;
                    break;
                default:
                    break;
            }
        }
        drawConfigurationBox(m, selected);
    }
}

}  // namespace zarkon

#include "screens/configuration_screen.h"

#include <array>

#include "input/key_codes.h"
#include "platform/game_files/messages.h"
#include "screens/framed_panel.h"

namespace zarkon {

namespace {

enum class ConfigEntry { keyboard = 0, joystick = 1, mainMenu = 2 };

struct ConfigLine {
    std::string_view label;
    std::int16_t textX, textY;  // baseline position
    std::int16_t barX, barY;    // highlight bar, 120 x 15
};

constexpr std::array<ConfigLine, 3> kConfigLines = {{
    {"KEYBOARD", 150, 70, 105, 60},
    {"JOYSTICK", 150, 90, 105, 80},
    {"MAIN MENU   ", 130, 130, 105, 120},
}};

constexpr std::int16_t kBarWidth = 120;
constexpr std::int16_t kBarHeight = 15;
constexpr std::string_view kMark = "[]";
constexpr std::int16_t kMarkX = 130;

constexpr std::int16_t kTitleColour = 2;
constexpr std::int16_t kBoxColour = 1;
constexpr std::int16_t kLabelColour = 3;
constexpr std::int16_t kHighlightColour = 14;

const ConfigLine& lineOf(ConfigEntry entry) { return kConfigLines[static_cast<int>(entry)]; }

// Only 0 puts the mark at KEYBOARD; the game itself writes nothing but 0
// or 1 to config.dat.
std::int16_t markY(std::int16_t inputDevice) {
    return inputDevice == kKeyboardDevice ? lineOf(ConfigEntry::keyboard).textY
                                          : lineOf(ConfigEntry::joystick).textY;
}

void drawLabel(Machine& m, const ConfigLine& line) {
    m.text.setTextPosition(line.textX, line.textY);
    m.text.drawText(line.label);
}

void drawConfigurationPage(Machine& m) {
    m.fader.fadeOut();
    m.kit.blit(0, 0, kScreenWidth, kScreenHeight, m.backgroundBuffer.data());
    m.kit.fillRect(0, 180, 320, 20, 0);

    m.text.loadFont(m.files(), "1.zkn");
    m.text.boldOff();
    m.text.setTextColour(kTitleColour);
    m.text.setTextPosition(80, 20);
    m.text.drawText("CONFIGURATION");

    drawFramedPanel(m, kConfigurationPanel);

    m.text.loadFont(m.files(), "2.zkn");
    m.text.setTextColour(kLabelColour);
    for (const ConfigLine& line : kConfigLines) drawLabel(m, line);

    // The highlight and the mark come with the first pass of the loop.
    m.kit.flipToScreen();
    m.fader.fadeIn(m.masterPalette);
}

void drawConfigurationBox(Machine& m, ConfigEntry selected) {
    const std::int16_t device = m.program.inputDevice;

    m.kit.fillRect(100, 60, 130, 80, kBoxColour);
    m.text.setTextColour(kLabelColour);
    for (const ConfigLine& line : kConfigLines) drawLabel(m, line);
    m.text.setTextPosition(kMarkX, markY(device));
    m.text.drawText(kMark);

    const ConfigLine& line = lineOf(selected);
    m.kit.fillRect(line.barX, line.barY, kBarWidth, kBarHeight, 0);
    m.text.setTextColour(kHighlightColour);
    drawLabel(m, line);
    if ((selected == ConfigEntry::keyboard && device == kKeyboardDevice) ||
        (selected == ConfigEntry::joystick && device == kJoystickDevice)) {
        m.text.setTextPosition(kMarkX, line.textY);
        m.text.drawText(kMark);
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
                        running = false;
                    } else {
                        // Saved at once, even when the choice stays the same.
                        m.program.inputDevice =
                            selected == ConfigEntry::keyboard ? kKeyboardDevice : kJoystickDevice;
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

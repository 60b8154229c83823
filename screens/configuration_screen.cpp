#include "screens/configuration_screen.h"

#include <array>

#include "platform/game_files/messages.h"
#include "screens/key_codes.h"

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
constexpr std::int16_t kFrameColour = 12;
constexpr std::int16_t kLabelColour = 3;
constexpr std::int16_t kHighlightColour = 14;

const ConfigLine& lineOf(ConfigEntry entry) { return kConfigLines[static_cast<int>(entry)]; }

// Only 0 puts the mark at KEYBOARD; the game itself writes nothing but 0
// or 1 to config.dat.
std::int16_t markY(std::int16_t inputDevice) {
    return inputDevice == kKeyboardDevice ? lineOf(ConfigEntry::keyboard).textY
                                          : lineOf(ConfigEntry::joystick).textY;
}

void drawLabel(Services& s, const ConfigLine& line) {
    s.text.setTextPosition(line.textX, line.textY);
    s.text.drawText(line.label);
}

void drawConfigurationPage(Services& s) {
    s.fader.fadeOut();
    s.kit.blit(0, 0, kScreenWidth, kScreenHeight, s.backgroundBuffer.data());
    s.kit.fillRect(0, 180, 320, 20, 0);

    s.text.loadFont(s.files(), "1.zkn");
    s.text.boldOff();
    s.text.setTextColour(kTitleColour);
    s.text.setTextPosition(80, 20);
    s.text.drawText("CONFIGURATION");

    s.kit.fillRect(80, 50, 165, 105, kBoxColour);
    FrameBufferKit::drawLine(87, 56, 238, 56, kFrameColour, s.drawBuffer);
    FrameBufferKit::drawLine(87, 56, 87, 147, kFrameColour, s.drawBuffer);
    FrameBufferKit::drawLine(87, 147, 238, 147, kFrameColour, s.drawBuffer);
    FrameBufferKit::drawLine(238, 56, 238, 147, kFrameColour, s.drawBuffer);

    s.text.loadFont(s.files(), "2.zkn");
    s.text.setTextColour(kLabelColour);
    for (const ConfigLine& line : kConfigLines) drawLabel(s, line);

    // The highlight and the mark come with the first pass of the loop.
    s.kit.flipToScreen();
    s.fader.fadeIn(s.masterPalette);
}

void drawConfigurationBox(Services& s, ConfigEntry selected) {
    const std::int16_t device = s.program.inputDevice;

    s.kit.fillRect(100, 60, 130, 80, kBoxColour);
    s.text.setTextColour(kLabelColour);
    for (const ConfigLine& line : kConfigLines) drawLabel(s, line);
    s.text.setTextPosition(kMarkX, markY(device));
    s.text.drawText(kMark);

    const ConfigLine& line = lineOf(selected);
    s.kit.fillRect(line.barX, line.barY, kBarWidth, kBarHeight, 0);
    s.text.setTextColour(kHighlightColour);
    drawLabel(s, line);
    if ((selected == ConfigEntry::keyboard && device == kKeyboardDevice) ||
        (selected == ConfigEntry::joystick && device == kJoystickDevice)) {
        s.text.setTextPosition(kMarkX, line.textY);
        s.text.drawText(kMark);
    }

    s.kit.flipToScreen();
}

}  // namespace

void readConfigFile(Services& s) {
    s.program.inputDevice = kKeyboardDevice;
    const auto bytes = s.files().readFile(kConfigFileName, kSmallFileLimit);
    s.files().reportUnusable(bytes, "playing with the keyboard");
    if (!bytes) return;
    if (bytes->size() < 2) {
        PlayerMessage() << kConfigFileName << " holds " << bytes->size()
                        << " bytes, 2 are needed; playing with the keyboard";
        return;
    }
    s.program.inputDevice = static_cast<std::int16_t>((*bytes)[0] | ((*bytes)[1] << 8));
}

bool writeConfigFile(Services& s) {
    const auto device = static_cast<std::uint16_t>(s.program.inputDevice);
    const std::array<std::uint8_t, 2> bytes = {static_cast<std::uint8_t>(device & 0xFF),
                                               static_cast<std::uint8_t>(device >> 8)};
    return s.files().writeFile(kConfigFileName, bytes);
}

void showConfiguration(Services& s) {
    ConfigEntry selected = ConfigEntry::keyboard;
    bool running = true;
    drawConfigurationPage(s);

    // Like the main menu, the loop never waits: every pass redraws the box.
    while (running) {
        if (s.pc.kbhit()) {
            switch (readKeyCode(s.pc)) {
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
                        s.program.inputDevice =
                            selected == ConfigEntry::keyboard ? kKeyboardDevice : kJoystickDevice;
                        writeConfigFile(s);
                    }
                    break;
                case kKeyEscape:
                    running = false;
                    break;
                default:
                    break;
            }
        }
        drawConfigurationBox(s, selected);
    }
}

}  // namespace zarkon

#include "app/main_menu.h"

#include <array>
#include <cstdint>

#include "platform/game_files/messages.h"
#include "screens/configuration_screen.h"
#include "screens/help_screen.h"
#include "screens/high_score_screens.h"
#include "screens/key_codes.h"

namespace zarkon {

namespace {

// The values of menuItem.
constexpr std::int16_t kStartNewGame = 1;
constexpr std::int16_t kOnLineHelp = 2;
constexpr std::int16_t kHighScores = 3;
constexpr std::int16_t kConfiguration = 4;
constexpr std::int16_t kExitToDos = 5;

// Each text is 14 characters wide, trailing blanks included.
constexpr std::array<std::string_view, 5> kMenuTexts = {
    "START NEW GAME", "ON-LINE HELP  ", "HIGH SCORES   ", "CONFIGURATION ", "EXIT TO DOS   ",
};
constexpr std::int16_t kMenuTextX = 120;
constexpr std::int16_t kFirstMenuTextY = 70;
constexpr std::int16_t kMenuLineStep = 20;

constexpr std::int16_t kTitleColour = 2;
constexpr std::int16_t kPanelColour = 1;
constexpr std::int16_t kFrameColour = 12;
constexpr std::int16_t kMenuColour = 3;
constexpr std::int16_t kSpeedLabelColour = 4;
constexpr std::int16_t kHighlightColour = 14;
constexpr std::int16_t kSpeedBarColour = 59;

constexpr std::int16_t kSpeedBarLeft = 20;
constexpr std::int16_t kSpeedBarRight = 300;
constexpr std::int16_t kSpeedBarRow = 199;

std::int16_t menuTextY(int item) {
    return static_cast<std::int16_t>(kFirstMenuTextY + kMenuLineStep * (item - 1));
}

void drawMenuTexts(Services& s) {
    for (int item = kStartNewGame; item <= kExitToDos; ++item) {
        s.text.setTextPosition(kMenuTextX, menuTextY(item));
        s.text.drawText(kMenuTexts[item - 1]);
    }
}

// 280 pixels at full speed (no delay), only the first pixel at 200 ms.
void drawSpeedBar(Services& s) {
    const double slowest = kSlowestFrameDelay;
    const auto length = static_cast<std::int16_t>((slowest - s.program.frameDelay) / slowest *
                                                  (kSpeedBarRight - kSpeedBarLeft));
    FrameBufferKit::drawLine(kSpeedBarLeft, kSpeedBarRow, kSpeedBarRight, kSpeedBarRow, 0,
                             s.drawBuffer);
    FrameBufferKit::drawLine(kSpeedBarLeft, kSpeedBarRow,
                             static_cast<std::int16_t>(kSpeedBarLeft + length), kSpeedBarRow,
                             kSpeedBarColour, s.drawBuffer);
}

void drawMenuPass(Services& s) {
    drawSpeedBar(s);

    s.text.setTextColour(kSpeedLabelColour);
    s.text.setTextPosition(2, 197);
    s.text.drawText("<F9> Slower");
    s.text.setTextPosition(250, 197);
    s.text.drawText("<F10> Faster");

    s.kit.fillRect(100, 60, 130, 95, kPanelColour);
    s.text.setTextColour(kMenuColour);
    drawMenuTexts(s);

    // The highlight: colour 14 on a black bar whose top lies 10 pixels above
    // the text's baseline.
    const std::int16_t item = s.program.menuItem;
    s.kit.fillRect(105, static_cast<std::int16_t>(menuTextY(item) - 10), 120, 15, 0);
    s.text.setTextColour(kHighlightColour);
    s.text.setTextPosition(kMenuTextX, menuTextY(item));
    s.text.drawText(kMenuTexts[item - 1]);

    s.kit.flipToScreen();
}

void changeSpeed(Services& s, float step) {
    float& delay = s.program.frameDelay;
    delay += step;
    if (delay >= kSlowestFrameDelay) delay = kSlowestFrameDelay;
    if (delay <= kFastestFrameDelay) delay = kFastestFrameDelay;
    writeSpeedFile(s);
}

void chooseMenuItem(Services& s, const HighScoreTable& table) {
    ProgramState& program = s.program;
    switch (program.menuItem) {
        case kStartNewGame:
            if (program.inputDevice == kJoystickDevice && !s.joystick.calibrateJoystick()) {
                // Escape at a calibration prompt: no game; the menu goes on,
                // built afresh over the prompts.
                drawMenuScreen(s);
                return;
            }
            program.menuRunning = false;
            break;
        case kOnLineHelp:
            showHelp(s);
            drawMenuScreen(s);
            break;
        case kHighScores:
            showHighScores(s, table);
            drawMenuScreen(s);
            break;
        case kConfiguration:
            showConfiguration(s);
            drawMenuScreen(s);
            break;
        case kExitToDos:
            program.gameRunning = false;
            program.programRunning = false;
            program.menuRunning = false;
            break;
        default:
            break;
    }
}

}  // namespace

void drawMenuScreen(Services& s) {
    s.fader.fadeOut();
    s.kit.blit(0, 0, kScreenWidth, kScreenHeight, s.backgroundBuffer.data());
    s.kit.fillRect(0, 180, 320, 20, 0);

    s.text.boldOff();
    s.text.loadFont(s.files(), "1.zkn");
    s.text.setTextColour(kTitleColour);
    s.text.setTextPosition(125, 20);
    s.text.drawText("ZARKON");

    s.kit.fillRect(80, 50, 165, 115, kPanelColour);
    FrameBufferKit::drawLine(87, 56, 238, 56, kFrameColour, s.drawBuffer);
    FrameBufferKit::drawLine(87, 56, 87, 157, kFrameColour, s.drawBuffer);
    FrameBufferKit::drawLine(87, 157, 238, 157, kFrameColour, s.drawBuffer);
    FrameBufferKit::drawLine(238, 56, 238, 157, kFrameColour, s.drawBuffer);

    // The body font stays in force for the menu, its prompts and the speed
    // labels.
    s.text.loadFont(s.files(), "2.zkn");
    s.text.setTextColour(kMenuColour);
    drawMenuTexts(s);

    s.kit.flipToScreen();
    s.fader.fadeIn(s.masterPalette);
}

void runMainMenu(Services& s, const HighScoreTable& table) {
    ProgramState& program = s.program;
    if (program.menuItem < kStartNewGame || program.menuItem > kExitToDos)
        program.menuItem = kStartNewGame;
    // The loop never waits: one look at the keyboard a pass, then the whole
    // menu is drawn and flipped again.
    while (program.menuRunning) {
        if (s.pc.kbhit()) {
            switch (readKeyCode(s.pc)) {
                case kKeyEnter:
                    chooseMenuItem(s, table);
                    break;
                case kKeyF9:
                    changeSpeed(s, kFrameDelayStep);
                    break;
                case kKeyF10:
                    changeSpeed(s, -kFrameDelayStep);
                    break;
                case kKeyUp:
                    program.menuItem = program.menuItem <= kStartNewGame
                                           ? kExitToDos
                                           : static_cast<std::int16_t>(program.menuItem - 1);
                    break;
                case kKeyDown:
                    program.menuItem = program.menuItem >= kExitToDos
                                           ? kStartNewGame
                                           : static_cast<std::int16_t>(program.menuItem + 1);
                    break;
                default:
                    break;
            }
        }
        drawMenuPass(s);
    }
}

void readSpeedFile(Services& s) {
    float& delay = s.program.frameDelay;
    delay = kDefaultFrameDelay;
    const auto bytes = s.files().readFile(kSpeedFileName, kSmallFileLimit);
    s.files().reportUnusable(
        bytes, "the game speed is " + std::to_string(static_cast<int>(kDefaultFrameDelay)) + " ms");
    if (!bytes) return;
    if (bytes->size() < 2) {
        PlayerMessage() << kSpeedFileName << " holds " << bytes->size()
                        << " bytes, 2 are needed; the game speed is " << kDefaultFrameDelay
                        << " ms";
        return;
    }
    const auto stored = static_cast<std::int16_t>((*bytes)[0] | ((*bytes)[1] << 8));
    delay = static_cast<float>(stored);
    // Outside 0..200 the speed bar would run off its span.
    if (delay < kFastestFrameDelay || delay > kSlowestFrameDelay) {
        delay = delay < kFastestFrameDelay ? kFastestFrameDelay : kSlowestFrameDelay;
        PlayerMessage() << kSpeedFileName << " holds a delay of " << stored
                        << " ms, outside 0 to 200; the game speed is " << delay << " ms";
    }
}

bool writeSpeedFile(Services& s) {
    const auto stored = static_cast<std::uint16_t>(static_cast<std::int16_t>(s.program.frameDelay));
    const std::array<std::uint8_t, 2> bytes = {static_cast<std::uint8_t>(stored & 0xFF),
                                               static_cast<std::uint8_t>(stored >> 8)};
    return s.files().writeFile(kSpeedFileName, bytes);
}

}  // namespace zarkon

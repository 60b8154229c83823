#include "app/main_menu.h"

#include <array>
#include <cstdint>

#include "input/key_codes.h"
#include "screens/configuration_screen.h"
#include "screens/framed_panel.h"
#include "screens/help_screen.h"
#include "screens/high_score_screens.h"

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

void drawMenuTexts(Machine& m) {
    for (int item = kStartNewGame; item <= kExitToDos; ++item) {
        m.text.setTextPosition(kMenuTextX, menuTextY(item));
        m.text.drawText(kMenuTexts[item - 1]);
    }
}

// 280 pixels at full speed (no delay), only the first pixel at 200 ms.
void drawSpeedBar(Machine& m) {
    const double slowest = kSlowestFrameDelay;
    const auto length = static_cast<std::int16_t>((slowest - m.program.frameDelay) / slowest *
                                                  (kSpeedBarRight - kSpeedBarLeft));
    FrameBufferKit::drawLine(kSpeedBarLeft, kSpeedBarRow, kSpeedBarRight, kSpeedBarRow, 0,
                             m.drawBuffer);
    FrameBufferKit::drawLine(kSpeedBarLeft, kSpeedBarRow,
                             static_cast<std::int16_t>(kSpeedBarLeft + length), kSpeedBarRow,
                             kSpeedBarColour, m.drawBuffer);
}

void drawMenuPass(Machine& m) {
    drawSpeedBar(m);

    m.text.setTextColour(kSpeedLabelColour);
    m.text.setTextPosition(2, 197);
    m.text.drawText("<F9> Slower");
    m.text.setTextPosition(250, 197);
    m.text.drawText("<F10> Faster");

    m.kit.fillRect(100, 60, 130, 95, kPanelColour);
    m.text.setTextColour(kMenuColour);
    drawMenuTexts(m);

    // The highlight: colour 14 on a black bar whose top lies 10 pixels above
    // the text's baseline.
    const std::int16_t item = m.program.menuItem;
    m.kit.fillRect(105, static_cast<std::int16_t>(menuTextY(item) - 10), 120, 15, 0);
    m.text.setTextColour(kHighlightColour);
    m.text.setTextPosition(kMenuTextX, menuTextY(item));
    m.text.drawText(kMenuTexts[item - 1]);

    m.kit.flipToScreen();
}

void changeSpeed(Machine& m, float step) {
    float& delay = m.program.frameDelay;
    delay += step;
    if (delay >= kSlowestFrameDelay) delay = kSlowestFrameDelay;
    if (delay <= kFastestFrameDelay) delay = kFastestFrameDelay;
    writeSpeedFile(m.files(), m.program.frameDelay);
}

void chooseMenuItem(Machine& m, const HighScoreTable& table) {
    ProgramState& program = m.program;
    switch (program.menuItem) {
        case kStartNewGame:
            if (program.inputDevice == kJoystickDevice && !m.joystick.calibrateJoystick()) {
                // Escape at a calibration prompt: no game; the menu goes on,
                // built afresh over the prompts.
                drawMenuScreen(m);
                return;
            }
            program.menuRunning = false;
            break;
        case kOnLineHelp:
            showHelp(m);
            drawMenuScreen(m);
            break;
        case kHighScores:
            showHighScores(m, table);
            drawMenuScreen(m);
            break;
        case kConfiguration:
            showConfiguration(m);
            drawMenuScreen(m);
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

void drawMenuScreen(Machine& m) {
    m.fader.fadeOut();
    m.kit.blit(0, 0, kScreenWidth, kScreenHeight, m.backgroundBuffer.data());
    m.kit.fillRect(0, 180, 320, 20, 0);

    m.text.boldOff();
    m.text.loadFont(m.files(), "1.zkn");
    m.text.setTextColour(kTitleColour);
    m.text.setTextPosition(125, 20);
    m.text.drawText("ZARKON");

    drawFramedPanel(m, kMenuPanel);

    // The body font stays in force for the menu, its prompts and the speed
    // labels.
    m.text.loadFont(m.files(), "2.zkn");
    m.text.setTextColour(kMenuColour);
    drawMenuTexts(m);

    m.kit.flipToScreen();
    m.fader.fadeIn(m.masterPalette);
}

void runMainMenu(Machine& m, const HighScoreTable& table) {
    ProgramState& program = m.program;
    if (program.menuItem < kStartNewGame || program.menuItem > kExitToDos)
        program.menuItem = kStartNewGame;
    // The loop never waits: one look at the keyboard a pass, then the whole
    // menu is drawn and flipped again.
    while (program.menuRunning) {
        if (m.pc.kbhit()) {
            switch (readKeyCode(m.pc)) {
                case kKeyEnter:
                    chooseMenuItem(m, table);
                    break;
                case kKeyF9:
                    changeSpeed(m, kFrameDelayStep);
                    break;
                case kKeyF10:
                    changeSpeed(m, -kFrameDelayStep);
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
        drawMenuPass(m);
    }
}

}  // namespace zarkon

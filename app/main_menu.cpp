/*
 * Draws the main menu and turns key presses into changes of the state in m.program. drawMenuScreen
 * builds the whole picture between a fade-out and a fade-in; each pass of runMainMenu then
 * repaints only the panel's inside, the speed labels and the speed bar. The passes rely on the
 * background, frame and font that drawMenuScreen left, so chooseMenuItem calls it again once
 * something else has covered the menu. The loop ends when a choice clears menuRunning.
 */
#include "app/main_menu.h"

#include <array>
#include <cstdint>

#include "input/key_codes.h"
#include "screens/configuration_screen.h"
#include "screens/framed_panel.h"
#include "screens/help_screen.h"
#include "screens/high_score_screens.h"
#include "session/screen_texts.h"

namespace zarkon {

namespace {

// The values of menuItem.
constexpr std::int16_t kStartNewGame = 1;
constexpr std::int16_t kOnLineHelp = 2;
constexpr std::int16_t kHighScores = 3;
constexpr std::int16_t kConfiguration = 4;
constexpr std::int16_t kExitToDos = 5;

constexpr std::int16_t kPanelColour = 1;
constexpr std::int16_t kSpeedBarColour = 59;

constexpr std::int16_t kSpeedBarLeft = 20;
constexpr std::int16_t kSpeedBarRight = 300;
constexpr std::int16_t kSpeedBarRow = 199;

// There is no range check: item must be 1 to 5, where 1 reads element 0 and 5 reads element 4.
// runMainMenu puts menuItem into this range before its first pass.
const ScreenText& menuEntry(int item) { return screen_text::kMenuEntries[item - 1]; }

void drawMenuTexts(Machine& m) {
    for (int item = kStartNewGame; item <= kExitToDos; ++item) {
        drawAtItsPlace(m.text, menuEntry(item));
    }
}

// 280 pixels at full speed (no delay), only the first pixel at 200 ms.
void drawSpeedBar(Machine& m) {
    const double slowest = kSlowestFrameDelay;
    // At a delay of 50 ms the length is (200 - 50) / 200 * 280 = 210, so the bar ends at column
    // 230.
    const auto length = static_cast<std::int16_t>((slowest - m.program.frameDelay) / slowest *
                                                  (kSpeedBarRight - kSpeedBarLeft));
    // The full row is blacked first, or a bar that has just grown shorter would leave its old end
    // on the screen.
    FrameBufferKit::drawLine(kSpeedBarLeft, kSpeedBarRow, kSpeedBarRight, kSpeedBarRow, 0,
                             m.drawBuffer);
    FrameBufferKit::drawLine(kSpeedBarLeft, kSpeedBarRow,
                             static_cast<std::int16_t>(kSpeedBarLeft + length), kSpeedBarRow,
                             kSpeedBarColour, m.drawBuffer);
}

void drawMenuPass(Machine& m) {
    drawSpeedBar(m);

    m.text.setTextColour(screen_text::kSlowerKey.colour);
    drawAtItsPlace(m.text, screen_text::kSlowerKey);
    drawAtItsPlace(m.text, screen_text::kFasterKey);

    // This wipes the last pass's highlight before the entries are drawn again.
    m.kit.fillRect(100, 60, 130, 95, kPanelColour);
    m.text.setTextColour(menuEntry(1).colour);
    drawMenuTexts(m);

    // The highlight: colour 14 on a black bar whose top lies 10 pixels above
    // the text's baseline.
    const std::int16_t item = m.program.menuItem;
    // With a baseline at y = 80 the bar covers rows 70 to 84. It also hides the plain text just
    // drawn there, so it must come after drawMenuTexts.
    m.kit.fillRect(105, static_cast<std::int16_t>(menuEntry(item).y - 10), 120, 15, 0);
    m.text.setTextColour(menuEntry(item).highlighted().colour);
    drawAtItsPlace(m.text, menuEntry(item));

    m.kit.flipToScreen();
}

// A positive step makes the game slower. The limits are applied before saving, so 200 + 5 is
// stored as 200 and the speed bar's length cannot go negative.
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
            // gameRunning is left alone: setUpNewGame set it before the menu opened, and the outer
            // loop starts the game on it.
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
            // Each flag stops one thing: the start of a game, the program's outer loop and this
            // menu.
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
    // The old picture goes dark first, so that the new one is flipped in unseen and appears only
    // with the fade-in.
    m.fader.fadeOut();
    m.kit.blit(0, 0, kScreenWidth, kScreenHeight, m.backgroundBuffer.data());
    m.kit.fillRect(0, 180, 320, 20, 0);

    m.text.boldOff();
    m.text.loadFont(m.files(), "1.zkn");
    m.text.setTextColour(screen_text::kMenuTitle.colour);
    drawAtItsPlace(m.text, screen_text::kMenuTitle);

    drawFramedPanel(m, kMenuPanel);

    // The body font stays in force for the menu, its prompts and the speed
    // labels.
    m.text.loadFont(m.files(), "2.zkn");
    m.text.setTextColour(menuEntry(1).colour);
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
        // This also runs once after a choice has cleared menuRunning, since the flag is tested
        // only at the top of the loop.
        drawMenuPass(m);
    }
}

}  // namespace zarkon

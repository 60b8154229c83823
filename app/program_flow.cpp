/*
 * Carries one run from the title picture through repeated rounds of menu and game to the return to
 * text mode. The machine, the world and the high-score table are shared by all the steps, and
 * flags in the machine's program state decide whether a game is played and whether another round
 * follows. A round begins by dealing with the score that the world still holds from the game
 * before, so resetting the world has to wait until that is done.
 */
#include "app/program_flow.h"

#include <string>

#include "app/exit_codes.h"
#include "app/main_menu.h"
#include "game/level_flow.h"
#include "gfx/gif_loader.h"
#include "platform/game_files/messages.h"
#include "platform/player_settings/player_settings.h"
#include "screens/configuration_screen.h"
#include "screens/high_score_screens.h"
#include "session/high_score_table.h"
#include "session/screen_texts.h"

namespace zarkon {

ProgramFlow::ProgramFlow(Pc& pc) : machine_(pc) {}

int ProgramFlow::run() {
    // A failed start has already put the display back in text mode and installed no keyboard
    // handler, so shutDown is not needed.
    if (!startUp()) return kExitFatal;
    outerLoop();
    shutDown();
    return kExitNormal;
}

bool ProgramFlow::startUp() {
    // A save that a kill or a power cut stopped half-way is finished or
    // undone before any file is read.
    static constexpr std::string_view kSavedFiles[] = {
        kSpeedFileName, kNamesFileName, kScoreFileName, kConfigFileName, kPlayerSettingsFile};
    machine_.pc.files().finishInterruptedSaves(kSavedFiles);

    // Only the low 16 bits of the clock seed the random numbers: a time of 0x12345678 gives the
    // seed 0x5678.
    machine_.pc.srand(static_cast<unsigned>(machine_.pc.time()) & 0xFFFFu);
    machine_.program.inputDevice = readConfigFile(machine_.files());

    machine_.kit.setGraphicsMode();
    machine_.kit.setDrawTarget(machine_.drawBuffer);
    machine_.fader.fadeOut();  // nothing faded in yet: the display goes black

    loadGif(machine_.pc.files(), "3.zkn", &machine_.backgroundBuffer, &machine_.masterPalette);
    machine_.kit.blit(0, 0, kScreenWidth, kScreenHeight, machine_.backgroundBuffer.data());
    machine_.text.loadFont(machine_.pc.files(), "1.zkn");
    machine_.text.setTextColour(screen_text::kStartTitle.colour);
    drawAtItsPlace(machine_.text, screen_text::kStartTitle);
    machine_.kit.flipToScreen();
    machine_.fader.fadeIn(machine_.masterPalette);
    machine_.pc.sleep(2);

    std::string error;
    // Checked before the keyboard handler is installed, so the failing path has only the display
    // to restore, and does so before its message is written.
    if (!loadSpritePack(machine_.pc.files(), machine_.sprites, error)) {
        // Without its sprites the game cannot be played at all.
        machine_.kit.setTextMode();
        PlayerMessage() << error;
        return false;
    }
    machine_.keyboard.installKeyboardHandler();
    highScores_.loadHighScores(machine_.pc.files());
    return true;
}

// Both flags start true: the menu comes first, and a game counts as being played only once
// menuRunning is cleared while gameRunning is still set.
void ProgramFlow::setUpNewGame() {
    startNewGame(world_);  // score, extra-ship counter, spare ships, level, speed-up, shield
    machine_.program.menuItem = 1;
    machine_.program.gameRunning = true;
    machine_.program.menuRunning = true;
}

void ProgramFlow::outerLoop() {
    while (machine_.program.programRunning) {
        machine_.program.frameDelay = readSpeedFile(machine_.files());
        machine_.keyboard.removeKeyboardHandler();
        // Must come before setUpNewGame, which resets the score tested here.
        if (highScores_.scoreQualifies(world_.score))
            enterHighScore(machine_, highScores_, world_.score);
        setUpNewGame();
        loadGif(machine_.pc.files(), "4.zkn", &machine_.backgroundBuffer, &machine_.masterPalette);
        drawMenuScreen(machine_);
        runMainMenu(machine_, highScores_);
        machine_.keyboard.installKeyboardHandler();
        // Copied after the menu, which can change frameDelay, so that it holds the speed this game
        // is started at.
        machine_.program.savedFrameDelay = machine_.program.frameDelay;
        if (machine_.program.gameRunning) runGame(world_, machine_);
    }
}

void ProgramFlow::shutDown() {
    // The handler is in place here, put back after the last menu, or left from startUp if no round
    // was played.
    machine_.keyboard.removeKeyboardHandler();
    machine_.fader.fadeOut();
    machine_.kit.setTextMode();
}

}  // namespace zarkon

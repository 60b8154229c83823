#include "app/program_flow.h"

#include <iostream>
#include <string>

#include "app/main_menu.h"
#include "game/level_flow.h"
#include "gfx/gif_loader.h"
#include "screens/configuration_screen.h"
#include "screens/high_score_screens.h"

namespace zarkon {

ProgramFlow::ProgramFlow(Pc& pc)
    : pc_(pc),
      kit_(pc),
      fader_(kit_),
      text_(kit_),
      keyboard_(pc),
      joystick_(pc, keyboard_, kit_, text_),
      speaker_(pc),
      services_{pc_,       kit_,           fader_,     text_,         keyboard_,
                joystick_, speaker_,       sprites_,   drawBuffer_,   backgroundBuffer_,
                masterPalette_, program_} {}

int ProgramFlow::run() {
    if (!startUp()) return 1;
    outerLoop();
    shutDown();
    return 0;
}

bool ProgramFlow::startUp() {
    pc_.srand(static_cast<unsigned>(pc_.time()) & 0xFFFFu);
    readConfigFile(services_);

    kit_.setGraphicsMode();
    kit_.setDrawTarget(drawBuffer_);
    fader_.fadeOut(masterPalette_);  // still all zero: the display goes black

    loadGif(pc_.files(), "3.zkn", &backgroundBuffer_, &masterPalette_);
    kit_.blit(0, 0, kScreenWidth, kScreenHeight, backgroundBuffer_.data());
    text_.loadFont(pc_.files(), "1.zkn");
    text_.setTextColour(2);
    text_.setTextPosition(125, 20);
    text_.drawText("ZARKON");
    kit_.flipToScreen();
    fader_.fadeIn(masterPalette_);
    pc_.sleep(2);

    std::string error;
    if (!loadSpritePack(pc_.files(), sprites_, error)) {
        // Without its sprites the game cannot be played at all.
        kit_.setTextMode();
        std::cerr << "zarkon: " << error << " in " << pc_.files().root().string() << "\n";
        return false;
    }
    keyboard_.installKeyboardHandler();
    highScores_.loadHighScores(pc_.files());
    return true;
}

void ProgramFlow::setUpNewGame() {
    startNewGame(world_);  // score, extra-ship counter, spare ships, level, speed-up, shield
    program_.menuItem = 1;
    program_.gameRunning = true;
    program_.menuRunning = true;
}

void ProgramFlow::outerLoop() {
    while (program_.programRunning) {
        readSpeedFile(services_);
        keyboard_.removeKeyboardHandler();
        if (highScores_.scoreQualifies(world_.score))
            enterHighScore(services_, highScores_, world_.score);
        setUpNewGame();
        loadGif(pc_.files(), "4.zkn", &backgroundBuffer_, &masterPalette_);
        drawMenuScreen(services_);
        runMainMenu(services_, highScores_);
        keyboard_.installKeyboardHandler();
        program_.savedFrameDelay = program_.frameDelay;
        if (program_.gameRunning) runGame(world_, services_);
    }
}

void ProgramFlow::shutDown() {
    keyboard_.removeKeyboardHandler();
    fader_.fadeOut(masterPalette_);
    kit_.setTextMode();
}

}  // namespace zarkon

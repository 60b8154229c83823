// One game: the level loop, the set-up of each level, the frame with its
// fixed order of steps, and the loss of a ship.
#pragma once

#include <cstdint>

#include "game/game_context.h"

namespace zarkon {

class GamePlay {
public:
    // The game draws its random numbers from the PC's rand.
    GamePlay(World& world, Machine& machine);
    GamePlay(World& world, Machine& machine, RandomSource& random);
    GamePlay(const GamePlay&) = delete;
    GamePlay& operator=(const GamePlay&) = delete;

    // Levels until gameRunning is cleared ("Game Over" or Escape).
    void runGame();

    void setUpLevel();
    void runFrame();
    void loseShip();

    GameContext& context() { return game_; }

private:
    void readEscape();

    PcRandom pcRandom_;
    GameContext game_;
};

// Runs one game on the PC's random numbers; the new-game values
// (startNewGame, gameRunning) are set by the caller.
void runGame(World& world, Machine& machine);

// The background picture of a level for p = randomBelow(21).
const char* backgroundPictureFor(std::int16_t p);

// rockCount of a level: level / 2 + 8, at most 20.
std::int16_t rockCountFor(std::int16_t level);

// The frame delay of a new level from the menu's speed: one millisecond
// shorter each level for the first 15 levels, never below 0. Sets
// frameDelay, speedUpStep and levelFrameDelay.
void setLevelFrameDelay(World& world, ProgramState& program);

// The wait of a frame's last step: frameDelay truncated to whole milliseconds.
unsigned wholeMilliseconds(float milliseconds);

}  // namespace zarkon

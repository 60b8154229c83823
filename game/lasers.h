// The ship's laser: launching bolts, their flight, what they hit, and the
// clock-driven recharge.
#pragma once

#include <cstdint>

#include "game/game_context.h"

namespace zarkon {

// Energy and a free slot permitting, launches one bolt along the heading.
// The chirp plays whenever there is energy, even with every slot busy.
void fireLaser(GameContext& game);

// Each bolt in flight: end it past its limit, else draw, test and move it.
void moveBolts(GameContext& game);

// The bolt in `slot` at point (px, py) against every rock, the battery and
// the Star of Destruction.
void laserHit(GameContext& game, std::int16_t px, std::int16_t py, std::int16_t slot);

// Every 5 clock seconds, 5.0 more laser energy.
void rechargeLasers(GameContext& game);

// The short wait after a hit, taken from the frame's closing delay.
void hitPause(GameContext& game);

}  // namespace zarkon

// What comes and goes on clock timers during a level: the battery, the stray
// rock and the Star of Destruction.
#pragma once

#include <cstdint>

#include "game/game_context.h"

namespace zarkon {

// A timer fires only in a frame where the clock is exactly `interval`
// seconds past its start; a second missed while no frame ran stays missed.
bool timerFires(const Timer& timer, std::int32_t now);

void updateBattery(GameContext& game);
void updateStrayRockTimer(GameContext& game);
void updateStar(GameContext& game);

}  // namespace zarkon

// The status items of a frame: the score, the laser and shield bars, the
// spare-ship icons, and the extra ship every 50,000 points.
#pragma once

#include "game/game_context.h"

namespace zarkon {

void drawScore(GameContext& game);
void awardExtraShip(World& world);
void drawLaserBar(GameContext& game);
void drawShieldBar(GameContext& game);
void drawSpareShips(GameContext& game);

}  // namespace zarkon

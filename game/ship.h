// The player's ship: the six actions applied once a frame, drawing, and
// travel with wrap-around at the edges.
#pragma once

#include "game/game_context.h"

namespace zarkon {

// Up, Down, Left, Right, Fire and Jump from the ActionFlags, in that order.
void steerShip(GameContext& game);

void drawShip(GameContext& game);

// One frame of travel along `course` at `speed`, with the course's wraps.
void moveShip(Ship& ship);

}  // namespace zarkon

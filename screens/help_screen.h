// The on-line help page: the keys, the extra-ship rule, the two pickups and
// the object of the game, with the sprites they describe.
#pragma once

#include "session/machine.h"

namespace zarkon {

// Draws the page, fades it in and returns after one key.
void showHelp(Machine& machine);

}  // namespace zarkon

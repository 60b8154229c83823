// The configuration screen, where the player picks the keyboard or a
// joystick, kept in config.dat (session/saved_settings.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "session/machine.h"
#include "session/saved_settings.h"

namespace zarkon {

// Runs the screen until the player leaves it with Escape or MAIN MENU.
void showConfiguration(Machine& machine);

}  // namespace zarkon

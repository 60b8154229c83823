// The configuration screen, where the player picks the keyboard or a
// joystick, and config.dat, which keeps the choice as its first 16-bit
// little-endian word (0 keyboard, 1 joystick).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/game_files/game_directory.h"
#include "session/services.h"

namespace zarkon {

inline constexpr std::string_view kConfigFileName = "config.dat";
inline constexpr std::int16_t kKeyboardDevice = 0;
inline constexpr std::int16_t kJoystickDevice = 1;

// Sets program.inputDevice from config.dat: the keyboard when the file is
// missing, and also when it is too short, which is reported on standard error.
void readConfigFile(Services& services);

// Writes program.inputDevice to config.dat. False when the write failed (the
// old file is left as it was).
bool writeConfigFile(Services& services);

// Runs the screen until the player leaves it with Escape or MAIN MENU.
void showConfiguration(Services& services);

}  // namespace zarkon

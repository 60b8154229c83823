// The main menu between games, and the game speed that it sets: F9 slower,
// F10 faster, in steps of 5 ms of delay a frame, kept in speed.dat as one
// signed 16-bit little-endian word of milliseconds.
#pragma once

#include <string_view>

#include "screens/high_score_table.h"
#include "session/machine.h"

namespace zarkon {

inline constexpr std::string_view kSpeedFileName = "speed.dat";
inline constexpr float kDefaultFrameDelay = 20.0f;
inline constexpr float kSlowestFrameDelay = 200.0f;
inline constexpr float kFastestFrameDelay = 0.0f;
inline constexpr float kFrameDelayStep = 5.0f;

// Builds the whole menu screen from the background buffer and fades it in.
void drawMenuScreen(Machine& mervices);

// The menu loop; returns once START NEW GAME or EXIT TO DOS has cleared
// program.menuRunning.
void runMainMenu(Machine& mervices, const HighScoreTable& table);

// Sets program.frameDelay from speed.dat: 20 ms when the file is missing or
// too short, clamped to 0..200 ms; a file that is present but unusable is
// reported on standard error.
void readSpeedFile(Machine& mervices);

// Writes program.frameDelay, truncated to whole milliseconds, to speed.dat.
// False when the write failed (the old file is left as it was).
bool writeSpeedFile(Machine& mervices);

}  // namespace zarkon

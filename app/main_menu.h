// The main menu between games, and the game speed that it sets: F9 slower,
// F10 faster, in steps of 5 ms of delay a frame, kept in speed.dat
// (session/saved_settings.h).
#pragma once

#include "session/high_score_table.h"
#include "session/machine.h"
#include "session/saved_settings.h"

namespace zarkon {

inline constexpr float kFrameDelayStep = 5.0f;

// Builds the whole menu screen from the background buffer and fades it in.
void drawMenuScreen(Machine& machine);

// The menu loop; returns once START NEW GAME or EXIT TO DOS has cleared
// program.menuRunning.
void runMainMenu(Machine& machine, const HighScoreTable& table);

}  // namespace zarkon

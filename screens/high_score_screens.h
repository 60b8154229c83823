// The high-score view screen and the entry screen for a new best score.
// Both read keys through the console; the keyboard handler is removed while
// they run.
#pragma once

#include <cstdint>

#include "session/high_score_table.h"
#include "session/machine.h"

namespace zarkon {

// The five rows under "HIGH SCORES"; returns after one key.
void showHighScores(Machine& machine, const HighScoreTable& table);

// "CONGRATULATIONS", the score of the game just played and three typed
// initials, which are saved with the score; then the view screen. The score
// must qualify (HighScoreTable::scoreQualifies).
void enterHighScore(Machine& machine, HighScoreTable& table, std::uint32_t score);

}  // namespace zarkon

// The life of the program: start-up with the title picture, the alternation
// of main menu and game, and shutdown. Owns everything that lives for the
// whole run.
#pragma once

#include "game/world.h"
#include "platform/pc/pc.h"
#include "session/high_score_table.h"
#include "session/machine.h"

namespace zarkon {

class ProgramFlow {
public:
    explicit ProgramFlow(Pc& pc);

    // Runs the program to its end; returns the exit code (1 only when the
    // sprite pack cannot be read). A ProgramExit from the PC passes through.
    int run();  // an ExitCode

    Machine& machine() { return machine_; }
    World& world() { return world_; }
    HighScoreTable& highScores() { return highScores_; }

private:
    bool startUp();
    void outerLoop();
    void shutDown();
    void setUpNewGame();

    Machine machine_;
    World world_{};
    HighScoreTable highScores_{};
};

}  // namespace zarkon

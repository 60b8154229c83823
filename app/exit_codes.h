// What the program's exit code tells whoever started it. The game as it ran
// on DOS always ended with 0; the others are for runs that could not go on.
#pragma once

namespace zarkon {

enum ExitCode : int {
    kExitNormal = 0,          // the player left, the window was closed, a script ended
    kExitFatal = 1,           // the game cannot run: its data files, no window, a file not written
    kExitBadCommandLine = 2,  // an option, script or recording that cannot be used
    kExitReplayMismatch = 3,  // a recording that the program no longer plays the same way
};

}  // namespace zarkon

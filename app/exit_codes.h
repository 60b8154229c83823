// What the program's exit code tells whoever started it. The game as it ran
// on DOS always ended with 0; the others are for runs that could not go on.
#pragma once

namespace zarkon {

enum ExitCode : int {
    kExitNormal = 0,          // the player left, the window was closed, a script ended
    kExitFatal = 1,           // the game cannot run: its data files, no window, a file not written
    kExitBadCommandLine = 2,  // an option, script or recording that cannot be used
    kExitReplayMismatch = 3,  // a replay stopped: no longer played the same way, or cut short
    kExitBySignal = 128,      // plus the signal's number: a headless run ended by one of the
                              // stop signals (os::stopSignal, platform/os/os.h, names them)
};

}  // namespace zarkon

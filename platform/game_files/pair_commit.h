// How two files are saved as one: the names of the files a pair save leaves
// in the game directory while it runs, and the commit mark that tells a later
// start-up whether to finish the save or undo it.
//
// The steps, each of which may be the last if the program is killed:
//   1. write the whole new first file as .FIRST.tmpPID
//   2. write the whole new second file as .SECOND.tmpPID
//   3. keep the old first file as .FIRST.oldPID (a second name for it)
//   4. write the commit mark .pair-save.commit (through its own temporary,
//      locked before it takes the mark's name, the lock held until the save
//      is done): from here on the save counts as made
//   5. put .FIRST.tmpPID in place of FIRST
//   6. put .SECOND.tmpPID in place of SECOND
//   7. remove .FIRST.oldPID, then the commit mark
// Without a commit mark the old pair is still in place and anything left
// over is removed. With one, start-up carries out whatever of 5..7 is left,
// unless its lock is held: then another copy of the game is in the middle of
// that save. The system lets go of a lock when its process ends, so a mark
// whose lock is free is stale whatever pid it names (pids come round again).
// When one of the names of steps 1 to 3 is taken (a leftover, a planted
// link), the save uses names with a fresh attempt number after the pid
// (".FIRST.tmpPID.ATTEMPT"), and the mark says "pid PID.ATTEMPT".
// When 5 fails nothing has changed yet: the mark is removed and the rest
// thrown away. When 6 fails the mark is renamed .pair-save.undo first, and
// the old first file is put back from .FIRST.oldPID: a start-up that finds
// the undo mark finishes putting the old pair back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zarkon {

inline constexpr std::string_view kPairCommitMark = ".pair-save.commit";
inline constexpr std::string_view kPairUndoMark = ".pair-save.undo";

// The old first file, kept until the new pair is in place.
std::string keptNameFor(std::string_view name, long pid, unsigned long attempt = 0);

struct PairSaveRecord {
    long pid = 0;
    std::string firstName;
    std::string secondName;
    bool firstKept = false;     // the first file existed and its old self was kept
    unsigned long attempt = 0;  // 0: the plain names of the pid
};

std::string pairMarkText(const PairSaveRecord& record);
// Nothing unless the text is a whole mark as pairMarkText writes it.
std::optional<PairSaveRecord> parsePairMark(std::string_view text);

}  // namespace zarkon

// How two files are saved as one: the names of the files a pair save leaves
// in the game directory while it runs, and the commit mark that tells a later
// start-up whether to finish the save or undo it.
//
// The steps, each of which may be the last if the program is killed:
//   1. write the whole new first file as .FIRST.tmpPID
//   2. write the whole new second file as .SECOND.tmpPID
//   3. keep the old first file as .FIRST.oldPID (a second name for it)
//   4. write the commit mark .pair-save.commit (through its own temporary):
//      from here on the save counts as made
//   5. put .FIRST.tmpPID in place of FIRST
//   6. put .SECOND.tmpPID in place of SECOND
//   7. remove .FIRST.oldPID, then the commit mark
// Without a commit mark the old pair is still in place and anything left
// over is removed. With one, start-up carries out whatever of 5..7 is left.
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
std::string keptNameFor(std::string_view name, long pid);

struct PairSaveRecord {
    long pid = 0;
    std::string firstName;
    std::string secondName;
    bool firstKept = false;  // the first file existed and its old self was kept
};

std::string pairMarkText(const PairSaveRecord& record);
// Nothing unless the text is a whole mark as pairMarkText writes it.
std::optional<PairSaveRecord> parsePairMark(std::string_view text);

}  // namespace zarkon

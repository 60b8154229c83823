#include "platform/game_files/pair_commit.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <vector>

#include "platform/game_files/game_directory.h"
#include "platform/game_files/leftover_files.h"
#include "platform/game_files/messages.h"
#include "platform/os/compiler_warnings.h"
#include "platform/os/os.h"

namespace zarkon {

namespace {

constexpr std::string_view kMarkTitle = "zarkon pair save";

// The views point into `text`, which must outlive them. A final line end adds no entry, so a whole
// mark gives four; without one an empty entry follows, and "a\nb" gives "a", "b" and "".
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos) {
            lines.push_back(text);  // no final line end: not a whole mark
            lines.push_back({});
            break;
        }
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Written in the plain decimal form only.
template <typename Number>
bool positiveNumber(std::string_view digits, Number& out) {
    // The first digit is tested because from_chars would take "-5" or "007". Trailing characters
    // and numbers too large for the type fail below.
    if (digits.empty() || digits[0] < '1' || digits[0] > '9') return false;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return error == std::errc{} && end == digits.data() + digits.size() && out > 0;
}

}  // namespace

std::string keptNameFor(std::string_view name, long pid, unsigned long attempt) {
    ZARKON_GCC12_FALSE_POSITIVE_BEGIN(ZARKON_RESTRICT_WARNING)
    return "." + std::string(name) + ".old" + saveTag(pid, attempt);
    ZARKON_GCC12_FALSE_POSITIVE_END
}

// For pid 123 with attempt 0 and a kept first file, the lines are "zarkon pair save", "pid 123",
// "one.dat kept" and "two.dat". parsePairMark reads exactly this layout.
std::string pairMarkText(const PairSaveRecord& record) {
    return std::string(kMarkTitle) + "\npid " + saveTag(record.pid, record.attempt) + "\n" +
           record.firstName + (record.firstKept ? " kept\n" : " new\n") + record.secondName + "\n";
}

std::optional<PairSaveRecord> parsePairMark(std::string_view text) {
    const auto lines = linesOf(text);
    if (lines.size() != 4 || lines[0] != kMarkTitle || !lines[1].starts_with("pid "))
        return std::nullopt;
    PairSaveRecord record;
    std::string_view pid = lines[1].substr(4);
    std::string_view attempt;
    if (const auto dot = pid.find('.'); dot != std::string_view::npos) {
        attempt = pid.substr(dot + 1);
        pid = pid.substr(0, dot);
        if (!positiveNumber(attempt, record.attempt)) return std::nullopt;
    }
    if (!positiveNumber(pid, record.pid)) return std::nullopt;
    // The last space is the separator, so a file name may itself hold spaces: "my scores.dat kept"
    // gives "my scores.dat".
    const auto space = lines[2].rfind(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view state = lines[2].substr(space + 1);
    if (state != "kept" && state != "new") return std::nullopt;
    record.firstName = std::string(lines[2].substr(0, space));
    record.firstKept = state == "kept";
    record.secondName = std::string(lines[3]);
    // These names are joined to the user root, so a path is refused. The check also catches a mark
    // cut off right after "new" or "kept", whose fourth line is then empty.
    if (!isPlainFileName(record.firstName) || !isPlainFileName(record.secondName) ||
        record.firstName == record.secondName)
        return std::nullopt;
    return record;
}

struct GameDirectory::PairSave {
    PairSaveRecord record;
    std::filesystem::path first, second, newFirst, newSecond, keptFirst, markTemp, commitMark,
        undoMark;

    // None of the names this save makes is taken.
    bool namesFree(const GameDirectory& files) const {
        for (const auto& name : {newFirst, newSecond, keptFirst, markTemp})
            if (files.kindOf(name) != os::EntryKind::missing) return false;
        return true;
    }

    PairSave(const std::filesystem::path& root, PairSaveRecord r) : record(std::move(r)) {
        first = root / record.firstName;
        second = root / record.secondName;
        newFirst = root / temporaryNameFor(record.firstName, record.pid, record.attempt);
        newSecond = root / temporaryNameFor(record.secondName, record.pid, record.attempt);
        keptFirst = root / keptNameFor(record.firstName, record.pid, record.attempt);
        markTemp = root / temporaryNameFor(kPairCommitMark.substr(1), record.pid, record.attempt);
        commitMark = root / kPairCommitMark;
        undoMark = root / kPairUndoMark;
    }
};

bool GameDirectory::writeFilePair(std::string_view firstName,
                                  std::span<const std::uint8_t> firstBytes,
                                  std::string_view secondName,
                                  std::span<const std::uint8_t> secondBytes) {
    const std::string names = std::string(firstName) + " and " + std::string(secondName);
    if (!isPlainFileName(firstName) || !isPlainFileName(secondName) || firstName == secondName) {
        PlayerMessage() << "refusing to save " << names << ": not two plain file names";
        return false;
    }
    if (!readyToSave(names)) return false;
    const HoldUserRoot hold(*this);
    const SaveTurn turn(*this);
    if (!turn) return false;
    // In our turn a mark is a save that a game could not end (it was
    // killed, say): it is finished or undone first, as a start-up would.
    const std::string_view pairNames[] = {firstName, secondName};
    finishMark(kPairUndoMark, pairNames);
    if (!(kindOf(root_ / kPairUndoMark) != os::EntryKind::missing))
        finishMark(kPairCommitMark, pairNames);
    // A save that could not be finished or undone is still on the disk, with
    // the only copy of the old first file: it goes first, at the next start.
    // Whatever else stands under a mark's name (a directory, a link, another
    // user's file) stands for no save of the player's: it is passed over.
    auto unfinished = [&](std::string_view markName) {
        const std::filesystem::path mark = root_ / markName;
        if (!(kindOf(mark) != os::EntryKind::missing)) return false;
        const FileRead read =
            held_ ? held_->read(markName, kSmallFileLimit, FileTrust::shared, player_.uid)
                  : readRegularFile(mark, kSmallFileLimit, FileTrust::shared, player_.uid);
        if (read) return true;
        reportOnce(read.problem() + "; it is no save of this game's, passed over");
        return false;
    };
    if (unfinished(kPairCommitMark) || unfinished(kPairUndoMark)) {
        PlayerMessage(notSavedNote(names))
            << "could not save " << names << " in " << root_.string()
            << ": an earlier save of them is not finished (the files are left as they are)";
        return false;
    }
    PairSaveRecord record{os::currentProcessId(), std::string(firstName), std::string(secondName),
                          false};
    PairSave save(root_, record);
    // Names that are taken are never written through nor taken over.
    for (int tries = 1; !save.namesFree(*this); ++tries) {
        if (tries == 8) {
            PlayerMessage(notSavedNote(names))
                << "could not save " << names << " in " << root_.string()
                << ": the names of its temporary files are taken (the previous "
                   "files are unchanged)";
            return false;
        }
        record.attempt = freshAttempt();
        save = PairSave(root_, record);
    }
    auto giveUp = [&](const std::string& what, const std::error_code& error) {
        std::error_code ignored;
        // All of these are this save's: their names were free when it began.
        for (const auto& leftover : {save.newFirst, save.newSecond, save.keptFirst, save.markTemp})
            if ((kindOf(leftover) == os::EntryKind::plainFile)) removeFile(leftover, ignored);
        PlayerMessage(notSavedNote(names))
            << "could not save " << names << " in " << root_.string() << ": " << what << ": "
            << error.message() << " (the previous files are unchanged)";
        return false;
    };

    std::error_code error;
    if (!writeTemporary(save.newFirst, firstBytes, error))
        return giveUp(save.record.firstName, error);
    if (!writeTemporary(save.newSecond, secondBytes, error))
        return giveUp(save.record.secondName, error);
    PairSave committed = save;
    if ((kindOf(save.first) != os::EntryKind::missing)) {
        if (keepCopy(save.first, save.keptFirst, error)) {
            committed.record.firstKept = true;
        } else {
            // Something planted under the name (a link to another user's
            // file, a FIFO, another user's file) is no table to keep: the
            // new pair takes its place where the directory lets it.
            const FileRead old = readIn(root_, save.record.firstName, kSmallFileLimit);
            if (old || !old.unusable() || kindOf(save.first) == os::EntryKind::directory)
                return giveUp(save.record.firstName, error);
            reportOnce(old.problem() + "; it is passed over and replaced");
        }
    }
    const std::string mark = pairMarkText(committed.record);
    const auto* markBytes = reinterpret_cast<const std::uint8_t*>(mark.data());
    // Locked before it is the mark, held until the save is done: a start-up
    // meanwhile leaves it alone.
    os::FileLock lock;
    if (!writeTemporary(save.markTemp, {markBytes, mark.size()}, error))
        return giveUp("the commit mark", error);
    if ((held_ ? held_->lock(save.markTemp.filename().string(), lock) : lock.take(save.markTemp)) !=
        os::FileLock::Taken::taken)
        return giveUp("the commit mark", std::make_error_code(std::errc::no_lock_available));
    if (!replace(save.markTemp, save.commitMark, error)) return giveUp("the commit mark", error);
    syncDirectory();

    std::string problem;
    if (completePairSave(committed, problem)) return true;
    PlayerMessage(notSavedNote(names))
        << "could not save " << names << " in " << root_.string() << ": " << problem;
    return false;
}

bool GameDirectory::completePairSave(const PairSave& save, std::string& problem) {
    std::error_code error;
    std::error_code ignored;
    if ((kindOf(save.newFirst) == os::EntryKind::plainFile) &&
        !replace(save.newFirst, save.first, error)) {
        // Nothing has changed yet: withdrawing the mark is the whole undo.
        problem = save.record.firstName + ": " + error.message();
        if (!removeFile(save.commitMark, ignored)) {
            problem += " (the save is finished at the next start)";
            return false;
        }
        for (const auto& leftover : {save.newFirst, save.newSecond, save.keptFirst})
            removeFile(leftover, ignored);
        problem += " (the previous files are unchanged)";
        return false;
    }
    if ((kindOf(save.newSecond) == os::EntryKind::plainFile) &&
        !replace(save.newSecond, save.second, error)) {
        problem = save.record.secondName + ": " + error.message();
        std::string undoProblem;
        if (undoPairSave(save, undoProblem))
            problem += " (the previous files are unchanged)";
        else
            problem += "; " + undoProblem;
        return false;
    }
    syncDirectory();
    removeFile(save.keptFirst, ignored);
    removeFile(save.commitMark, ignored);
    return true;
}

bool GameDirectory::undoPairSave(const PairSave& save, std::string& problem) {
    std::error_code error;
    std::error_code ignored;
    // First the mark says "undo", so that a kill from here on never finishes the save.
    if ((kindOf(save.commitMark) == os::EntryKind::plainFile) &&
        !replace(save.commitMark, save.undoMark, error)) {
        problem = "the old " + save.record.firstName +
                  " could not be put back: " + error.message() +
                  " (it is put back at the next start)";
        return false;
    }
    removeFile(save.newSecond, ignored);
    removeFile(save.newFirst, ignored);
    if (save.record.firstKept) {
        if ((kindOf(save.keptFirst) != os::EntryKind::missing) &&
            !replace(save.keptFirst, save.first, error)) {
            problem = "the old " + save.record.firstName +
                      " could not be put back: " + error.message() +
                      " (it is put back at the next start)";
            return false;
        }
    } else if ((kindOf(save.first) == os::EntryKind::plainFile)) {
        // There was no first file before the save.
        removeFile(save.first, ignored);
    }
    syncDirectory();
    removeFile(save.undoMark, ignored);
    return true;
}

bool GameDirectory::finishMark(std::string_view markName,
                               std::span<const std::string_view> savedNames) {
    const std::filesystem::path markPath = root_ / markName;
    if (!(kindOf(markPath) != os::EntryKind::missing)) return true;
    std::error_code ignored;
    os::FileLock lock;
    switch (held_ ? held_->lock(markName, lock) : lock.take(markPath)) {
        case os::FileLock::Taken::heldElsewhere:
            return false;  // another copy of the game is in the middle of this save
        case os::FileLock::Taken::failed:
            // A link, a directory: no mark this game wrote.
            if (!(kindOf(markPath) == os::EntryKind::plainFile) &&
                kindOf(markPath) != os::EntryKind::directory && removeFile(markPath, ignored))
                reportOnce(markPath.string() + " is no save mark of this game's, removed");
            return true;
        case os::FileLock::Taken::taken:
            break;
    }
    // A mark is never a link, nor another user's.
    const FileRead mark =
        held_ ? held_->read(markName, kSmallFileLimit, FileTrust::shared, player_.uid)
              : readRegularFile(markPath, kSmallFileLimit, FileTrust::shared, player_.uid);
    const auto record =
        mark ? parsePairMark({reinterpret_cast<const char*>(mark->data()), mark->size()})
             : std::nullopt;
    auto ours = [&](const PairSaveRecord& r) {
        auto known = [&](const std::string& name) {
            return std::find(savedNames.begin(), savedNames.end(), name) != savedNames.end();
        };
        return known(r.firstName) && known(r.secondName);
    };
    if (!record || !ours(*record)) {
        // Not a mark this game wrote whole: it stands for no save.
        removeFile(markPath, ignored);
        return true;
    }
    const PairSave save(root_, *record);
    const std::string names = record->firstName + " and " + record->secondName;
    std::string problem;
    if (markName == kPairUndoMark) {
        if (undoPairSave(save, problem))
            PlayerMessage() << "an unfinished save of " << names
                            << " was undone; the previous files are back";
        else
            PlayerMessage() << "an unfinished save of " << names << ": " << problem;
    } else if (completePairSave(save, problem)) {
        PlayerMessage() << "an interrupted save of " << names << " was finished";
    } else {
        PlayerMessage() << "an interrupted save of " << names
                        << " could not be finished: " << problem;
    }
    return true;
}

void GameDirectory::finishInterruptedSaves(std::span<const std::string_view> savedNames) {
    checkUserRoot();
    if (root_.empty() || !userRootUsable()) return;
    if (os::entryKind(root_) != os::EntryKind::directory) return;  // made at the first save
    const HoldUserRoot hold(*this);
    // Another game's save is never finished for it while it runs.
    const SaveTurn turn(*this);
    if (!turn) return;
    // One pair save at a time: an undo first, as it holds the only copy of
    // the old first file.
    const bool undoing = (kindOf(root_ / kPairUndoMark) != os::EntryKind::missing);
    finishMark(kPairUndoMark, savedNames);
    if (!undoing) finishMark(kPairCommitMark, savedNames);
    removeLeftovers(savedNames);
}

}  // namespace zarkon

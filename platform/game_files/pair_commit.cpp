#include "platform/game_files/pair_commit.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <vector>

#include "platform/game_files/game_directory.h"
#include "platform/game_files/leftover_files.h"
#include "platform/game_files/messages.h"
#include "platform/os/os.h"

namespace zarkon {

namespace {

constexpr std::string_view kMarkTitle = "zarkon pair save";

bool isRegularFile(const std::filesystem::path& path) {
    return os::entryKind(path) == os::EntryKind::plainFile;
}

bool isPresent(const std::filesystem::path& path) {
    return os::entryKind(path) != os::EntryKind::missing;
}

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

}  // namespace

std::string keptNameFor(std::string_view name, long pid) {
    return "." + std::string(name) + ".old" + std::to_string(pid);
}

std::string pairMarkText(const PairSaveRecord& record) {
    return std::string(kMarkTitle) + "\npid " + std::to_string(record.pid) + "\n" +
           record.firstName + (record.firstKept ? " kept\n" : " new\n") + record.secondName + "\n";
}

std::optional<PairSaveRecord> parsePairMark(std::string_view text) {
    const auto lines = linesOf(text);
    if (lines.size() != 4 || lines[0] != kMarkTitle || !lines[1].starts_with("pid "))
        return std::nullopt;
    PairSaveRecord record;
    const std::string_view pid = lines[1].substr(4);
    // Written in the plain decimal form only.
    if (pid.empty() || pid[0] < '1' || pid[0] > '9') return std::nullopt;
    const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), record.pid);
    if (error != std::errc{} || end != pid.data() + pid.size() || record.pid <= 0)
        return std::nullopt;
    const auto space = lines[2].rfind(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view state = lines[2].substr(space + 1);
    if (state != "kept" && state != "new") return std::nullopt;
    record.firstName = std::string(lines[2].substr(0, space));
    record.firstKept = state == "kept";
    record.secondName = std::string(lines[3]);
    if (!isPlainFileName(record.firstName) || !isPlainFileName(record.secondName) ||
        record.firstName == record.secondName)
        return std::nullopt;
    return record;
}

struct GameDirectory::PairSave {
    PairSaveRecord record;
    std::filesystem::path first, second, newFirst, newSecond, keptFirst, commitMark, undoMark;

    PairSave(const std::filesystem::path& root, PairSaveRecord r) : record(std::move(r)) {
        first = root / record.firstName;
        second = root / record.secondName;
        newFirst = root / temporaryNameFor(record.firstName, record.pid);
        newSecond = root / temporaryNameFor(record.secondName, record.pid);
        keptFirst = root / keptNameFor(record.firstName, record.pid);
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
    const PairSave save(root_, PairSaveRecord{os::currentProcessId(), std::string(firstName),
                                              std::string(secondName), false});
    const std::filesystem::path markTemp =
        root_ / temporaryNameFor(kPairCommitMark.substr(1), save.record.pid);
    // A save that could not be finished or undone is still on the disk, with
    // the only copy of the old first file: it goes first, at the next start.
    if (isPresent(save.commitMark) || isPresent(save.undoMark)) {
        PlayerMessage()
            << "could not save " << names << " in " << root_.string()
            << ": an earlier save of them is not finished (the files are left as they are)";
        return false;
    }
    auto giveUp = [&](const std::string& what, const std::error_code& error) {
        std::error_code ignored;
        for (const auto& leftover : {save.newFirst, save.newSecond, save.keptFirst, markTemp})
            if (isRegularFile(leftover)) removeFile(leftover, ignored);
        PlayerMessage() << "could not save " << names << " in " << root_.string() << ": " << what
                        << ": " << error.message() << " (the previous files are unchanged)";
        return false;
    };

    std::error_code error;
    if (!writeTemporary(save.newFirst, firstBytes, error))
        return giveUp(save.record.firstName, error);
    if (!writeTemporary(save.newSecond, secondBytes, error))
        return giveUp(save.record.secondName, error);
    PairSave committed = save;
    std::error_code ignored;
    // Without a mark, a kept copy of ours is one a finished save failed to remove.
    if (isRegularFile(save.keptFirst)) removeFile(save.keptFirst, ignored);
    if (isPresent(save.first)) {
        if (!keepCopy(save.first, save.keptFirst, error))
            return giveUp(save.record.firstName, error);
        committed.record.firstKept = true;
    }
    const std::string mark = pairMarkText(committed.record);
    const auto* markBytes = reinterpret_cast<const std::uint8_t*>(mark.data());
    if (!writeTemporary(markTemp, {markBytes, mark.size()}, error) ||
        !replace(markTemp, save.commitMark, error))
        return giveUp("the commit mark", error);
    syncDirectory();

    std::string problem;
    if (completePairSave(committed, problem)) return true;
    PlayerMessage() << "could not save " << names << " in " << root_.string() << ": " << problem;
    return false;
}

bool GameDirectory::completePairSave(const PairSave& save, std::string& problem) {
    std::error_code error;
    std::error_code ignored;
    if (isRegularFile(save.newFirst) && !replace(save.newFirst, save.first, error)) {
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
    if (isRegularFile(save.newSecond) && !replace(save.newSecond, save.second, error)) {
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
    if (isRegularFile(save.commitMark) && !replace(save.commitMark, save.undoMark, error)) {
        problem = "the old " + save.record.firstName +
                  " could not be put back: " + error.message() +
                  " (it is put back at the next start)";
        return false;
    }
    removeFile(save.newSecond, ignored);
    removeFile(save.newFirst, ignored);
    if (save.record.firstKept) {
        if (isPresent(save.keptFirst) && !replace(save.keptFirst, save.first, error)) {
            problem = "the old " + save.record.firstName +
                      " could not be put back: " + error.message() +
                      " (it is put back at the next start)";
            return false;
        }
    } else if (isRegularFile(save.first)) {
        // There was no first file before the save.
        removeFile(save.first, ignored);
    }
    syncDirectory();
    removeFile(save.undoMark, ignored);
    return true;
}

void GameDirectory::finishInterruptedSaves(std::span<const std::string_view> savedNames) {
    auto ours = [&](const PairSaveRecord& r) {
        auto known = [&](const std::string& name) {
            return std::find(savedNames.begin(), savedNames.end(), name) != savedNames.end();
        };
        return known(r.firstName) && known(r.secondName);
    };
    std::error_code ignored;
    for (const std::string_view markName : {kPairUndoMark, kPairCommitMark}) {
        const std::filesystem::path markPath = root_ / markName;
        if (!isRegularFile(markPath)) continue;
        const FileRead mark = readRegularFile(markPath, kSmallFileLimit);
        const auto record =
            mark ? parsePairMark({reinterpret_cast<const char*>(mark->data()), mark->size()})
                 : std::nullopt;
        if (!record || !ours(*record)) {
            // Not a mark this game wrote whole: it stands for no save.
            removeFile(markPath, ignored);
            continue;
        }
        if (isAnotherRunningGame(record->pid)) continue;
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
        break;  // one pair save at a time
    }
    removeLeftovers(savedNames);
}

}  // namespace zarkon

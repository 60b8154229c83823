/*
 * Finds the files that stopped saves left in the user root and deletes them, unless the game that
 * made them may still be running. leftoverPid recognises a name and extracts the pid in it,
 * isAnotherRunningGame asks the system about that pid, and removeLeftovers applies both to each
 * entry of the directory.
 */
#include "platform/game_files/leftover_files.h"

#include <charconv>
#include <filesystem>
#include <string>

#include "platform/game_files/game_directory.h"
#include "platform/game_files/pair_commit.h"
#include "platform/os/compiler_warnings.h"
#include "platform/os/os.h"

namespace zarkon {

namespace {

// Undoes saveTag: with the prefix ".score.dat.tmp", the name ".score.dat.tmp123.4711" gives
// attempt 4711 and pid 123. Anything not of that exact form is refused, so a player's file with a
// similar name is kept.
std::optional<long> pidAfter(std::string_view fileName, std::string_view prefix) {
    if (!fileName.starts_with(prefix)) return std::nullopt;
    std::string_view digits = fileName.substr(prefix.size());
    // A fresh attempt's number after the pid (see temporaryNameFor).
    if (const auto dot = digits.find('.'); dot != std::string_view::npos) {
        const std::string_view attempt = digits.substr(dot + 1);
        // Leading zeros are refused, as saveTag writes none.
        if (attempt.empty() || attempt.size() > 10 || attempt[0] < '1' || attempt[0] > '9' ||
            attempt.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        digits = digits.substr(0, dot);
    }
    if (digits.empty() || digits.size() > 10 || digits[0] < '1' || digits[0] > '9')
        return std::nullopt;
    long pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // The end test catches a tail such as the x in "12x"; the error test catches ten digits too
    // large for a 32-bit long.
    if (error != std::errc{} || end != digits.data() + digits.size() || pid <= 0)
        return std::nullopt;
    return pid;
}

}  // namespace

std::optional<long> leftoverPid(std::string_view fileName,
                                std::span<const std::string_view> savedNames) {
    // The mark's first character is dropped because the dot is put in front here.
    const std::string markTemp = "." + std::string(kPairCommitMark.substr(1)) + ".tmp";
    if (auto pid = pidAfter(fileName, markTemp)) return pid;
    for (const std::string_view name : savedNames) {
        ZARKON_GCC12_FALSE_POSITIVE_BEGIN(ZARKON_RESTRICT_WARNING)
        const std::string base = "." + std::string(name);
        ZARKON_GCC12_FALSE_POSITIVE_END
        if (auto pid = pidAfter(fileName, base + ".tmp")) return pid;
        if (auto pid = pidAfter(fileName, base + ".old")) return pid;
    }
    return std::nullopt;
}

bool isAnotherRunningGame(long pid) { return os::isOtherProcessRunning(pid); }

void GameDirectory::removeLeftovers(std::span<const std::string_view> savedNames) {
    std::error_code error;
    std::filesystem::directory_iterator entries(root_, error);
    // A user root that cannot be listed is simply not tidied.
    if (error) return;
    for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) return;
        const std::filesystem::path& path = entries->path();
        const auto pid = leftoverPid(path.filename().string(), savedNames);
        // Unrecognised names are left alone, and a running game may still need its temporary for
        // the rename.
        if (!pid || isAnotherRunningGame(*pid)) continue;
        // A link under one of these names is removed too (never what it
        // points at): it would only stand in the way of a save.
        const auto kind = kindOf(path);
        if (kind != os::EntryKind::plainFile && kind != os::EntryKind::link) continue;
        // A leftover that will not go is no obstacle: writeFile moves on to another name when one
        // is taken.
        std::error_code ignored;
        removeFile(path, ignored);
    }
}

}  // namespace zarkon

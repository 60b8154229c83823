// The temporary files a save leaves behind when the program is killed in the
// middle of it: ".NAME.tmpPID" (and ".NAME.oldPID" of a pair save) for the
// files the game writes, and the pair save's own ".pair-save.commit.tmpPID",
// each perhaps with a fresh attempt's number after the pid (".tmpPID.N").
// Start-up removes them, and links under their names; nothing else in the
// directory is ever touched.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace zarkon {

// The process id in a leftover's name, or nothing when `fileName` is not a
// leftover of one of `savedNames`.
std::optional<long> leftoverPid(std::string_view fileName,
                                std::span<const std::string_view> savedNames);

// True when `pid` is a running process other than this one: another copy of
// the game in the same directory may be in the middle of its own save.
bool isAnotherRunningGame(long pid);

}  // namespace zarkon

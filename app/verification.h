// What a recording proves: played again headless from its own clock and
// start files, the games in it, their scores, levels, speeds and initials,
// and whether it played to its recorded end as this program plays it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/play_watcher.h"

namespace zarkon {

struct Proof {
    bool whole = false;  // played to its recorded end, with nothing that did not fit
    std::string fault;   // why not
    std::string build;   // the build that made it
    std::int64_t epoch = 0;
    std::uint64_t emulatedMicros = 0;
    std::uint32_t pauses = 0;
    std::vector<GameSeen> games;
};

// Nothing, with the reason in `error`, when the file is not a recording
// that can be played at all. `dataRoot` holds the game's data.
std::optional<Proof> verifyRecording(const std::filesystem::path& recording,
                                     const std::filesystem::path& dataRoot, std::string& error);

// For the player, a few lines; for score sites and scripts, one JSON object.
std::string proofText(const std::filesystem::path& recording, const Proof& proof);
std::string proofJson(const std::filesystem::path& recording, const Proof& proof);

// --watch: plays the recording on `window` (made with
// WindowOptions::watching) from its own start files, never the player's;
// gives the exit code.
int watchRecording(Host& window, const std::filesystem::path& recording,
                   const std::filesystem::path& dataRoot);

// --verify: says what the recording proves on `out`; the exit code is 0 only
// for a recording that plays to its recorded end.
int answerVerify(const std::filesystem::path& recording, const std::filesystem::path& dataRoot,
                 bool json, std::ostream& out);

}  // namespace zarkon

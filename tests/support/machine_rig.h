// The game's whole Machine on a test back end, the one rig every test,
// fuzzer, benchmark and soak that runs the game builds on: a scratch
// directory, the test host, a game directory, the PC and the `Machine`.
//   MachineRig<> rig;                          // the game directory is the scratch directory
//   MachineRig<> rig(ZARKON_GAME_DIR);          // the built game's data
//   MachineRig<MemoryDirectory, QuietHost> rig; // any directory and host of the test's own
#pragma once

#include <filesystem>
#include <optional>
#include <type_traits>

#include "platform/game_files/game_directory.h"
#include "platform/pc/pc.h"
#include "session/machine.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_host.h"

namespace zarkon::testing {

template <typename Directory = GameDirectory, typename HostType = TestHost>
class MachineRig {
public:
    // A directory that takes no path (the fuzzers' one in memory) is built
    // as it is.
    explicit MachineRig(std::optional<std::filesystem::path> gameDir = std::nullopt)
        : files(open(gameDir ? *gameDir : scratch.path())) {}
    MachineRig(const MachineRig&) = delete;
    MachineRig& operator=(const MachineRig&) = delete;

    ScratchDirectory scratch{"machine"};
    HostType host;
    Directory files;
    Pc pc{host, files};
    Machine machine{pc};

private:
    static Directory open(const std::filesystem::path& dir) {
        if constexpr (std::is_constructible_v<Directory, const std::filesystem::path&>)
            return Directory(dir);
        else
            return Directory();
    }
};

}  // namespace zarkon::testing

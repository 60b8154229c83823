// A second game from the menu after the first has ended starts afresh at
// level 1, whatever the first one reached.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "app/program_flow.h"
#include "platform/game_files/game_directory.h"
#include "tests/support/game_data.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_host.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;
using testing::TestHost;

TEST(SecondGame, EnterAfterTheFirstGamesEndReachesLevelOne) {
    ASSERT_TRUE(testing::gameDataBuilt());
    const testing::ScratchDirectory scratch{"second-game"};
    const fs::path root = scratch.path();
    for (const auto& e : fs::directory_iterator(ZARKON_GAME_DIR))
        if (e.is_regular_file()) fs::copy_file(e.path(), root / e.path().filename());
    GameDirectory files(root);
    TestHost host;
    Pc pc(host, files);
    auto program = std::make_unique<ProgramFlow>(pc);

    // The menu is up by 4 s: Enter starts the first game, Escape some
    // seconds into its play ends it; then Enter in the menu again.
    host.pushKeys(4'000'000, {0x1C, 0x9C});
    host.pushKeys(12'000'000, {0x01, 0x81});
    host.pushKeys(18'000'000, {0x1C, 0x9C});
    int games = 0;
    bool playing = false;
    std::optional<std::uint64_t> secondStarted;
    std::optional<int> secondLevel, secondSpares;
    std::optional<std::uint32_t> secondScore;
    host.atSafePoint = [&](std::uint64_t now) {
        const ProgramState& state = program->machine().program;
        const bool inGame = state.gameRunning && !state.menuRunning;
        if (inGame && !playing) ++games;
        playing = inGame;
        World& world = program->world();
        // The first game got far: the next one must not carry it on.
        if (games == 1 && inGame && now > 8'000'000) {
            world.level = 6;
            world.spareShips = 0;
            world.shield = 1.0f;
        }
        if (games == 2 && inGame) {
            if (!secondStarted) secondStarted = now;
            // Past the level's picture, on its first frames.
            if (now > *secondStarted + 3'000'000 && !secondLevel) {
                secondLevel = world.level;
                secondSpares = world.spareShips;
                secondScore = world.score;
                host.quitAtMicros = now;
            }
        }
    };
    host.quitAtMicros = 40'000'000;
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(program->run(), ProgramExit);
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(games, 2);
    ASSERT_TRUE(secondLevel);
    EXPECT_EQ(*secondLevel, 1);
    EXPECT_EQ(*secondScore, 0u);
    EXPECT_EQ(*secondSpares, 2);
}

}  // namespace
}  // namespace zarkon

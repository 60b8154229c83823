// The game's data files, which the build makes before the tests (target
// game_data): a test that needs them fails, never skips, when they are gone.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace zarkon::testing {

inline ::testing::AssertionResult gameDataBuilt() {
    if (std::filesystem::exists(std::filesystem::path(ZARKON_GAME_DIR) / "zarkon.dat"))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ZARKON_GAME_DIR << "/zarkon.dat is missing: the build makes it (target game_data)";
}

}  // namespace zarkon::testing

// The program started on a game directory where one of the four small files
// is something it cannot use plays with that file's defaults, exactly as
// when the file is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/program_flow.h"
#include "platform/game_files/game_directory.h"
#include "tests/support/game_data.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_host.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;
using testing::TestHost;
using Bytes = std::vector<std::uint8_t>;

// The temporary stream is closed at the end of the statement, so the bytes are on disk when the
// caller goes on. An existing file is replaced; its directory must already be there.
void put(const fs::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

TEST(UnusableSettings, EachSmallFileThatCannotBeUsedGivesItsDefaults) {
    ASSERT_TRUE(testing::gameDataBuilt());
    const testing::ScratchDirectory scratch{"settings"};
    const fs::path root = scratch / "game";
    // Each maker expects a free name in an existing directory. A plain read to the end would hang
    // on two of these: opening a FIFO for reading waits for a writer, and /dev/zero has no end.
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> kinds = {
        {"directory", [](const fs::path& p) { fs::create_directory(p); }},
        {"FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"50 MB",
         [](const fs::path& p) {
             // resize_file needs an existing file, so an empty one is made first. With parentheses
             // in place of the braces this would declare a variable named p and create nothing.
             std::ofstream{p};
             fs::resize_file(p, 50'000'000);
         }},
    };
    for (const char* file : {"speed.dat", "config.dat", "score.dat", "names.dat"}) {
        for (const auto& [kind, make] : kinds) {
            SCOPED_TRACE(std::string(file) + " a " + kind);
            // Every round starts from an empty directory. remove_all deletes a symbolic link
            // itself and does not follow it, so /dev/zero is left alone.
            fs::remove_all(root);
            fs::create_directories(root);
            for (const auto& e : fs::directory_iterator(ZARKON_GAME_DIR))
                if (e.is_regular_file()) fs::copy_file(e.path(), root / e.path().filename());
            // Every file holds something other than its default.
            put(root / "speed.dat", {45, 0});
            put(root / "config.dat", {1, 0});
            // Five two-byte values of 1, counted in hundreds, give every row 100 points.
            put(root / "score.dat", {1, 0, 1, 0, 1, 0, 1, 0, 1, 0});
            put(root / "names.dat", Bytes(15, 'q'));
            // The good file has to go first, since mkfifo and create_symlink fail on a name that
            // is taken.
            fs::remove(root / file);
            make(root / file);

            GameDirectory files(root);
            TestHost host;
            host.quitAtMicros = 4'000'000;  // in the menu
            Pc pc(host, files);
            auto program = std::make_unique<ProgramFlow>(pc);
            ::testing::internal::CaptureStderr();
            // The program object outlives the exception, so the settings it loaded can still be
            // read below.
            EXPECT_THROW(program->run(), ProgramExit);
            const std::string said = ::testing::internal::GetCapturedStderr();
            EXPECT_NE(said.find((root / file).string()), std::string::npos) << said;

            const auto& state = program->machine().program;
            // One of the four flags is true in each round; the other three files must still give
            // their stored values, which shows that one bad file does not spoil its neighbours.
            const bool speedBad = std::string(file) == "speed.dat";
            const bool configBad = std::string(file) == "config.dat";
            const bool scoreBad = std::string(file) == "score.dat";
            const bool namesBad = std::string(file) == "names.dat";
            EXPECT_EQ(state.frameDelay, speedBad ? 20.0f : 45.0f);
            EXPECT_EQ(state.inputDevice, configBad ? 0 : 1);
            const HighScoreTable defaults;
            for (std::size_t row = 0; row < kHighScoreRows; ++row) {
                const auto& entry = program->highScores().rows[row];
                // Scores and initials come from separate files, so a bad score.dat gives default
                // scores beside the stored "qqq", and a bad names.dat gives "Ubo" beside 100
                // points.
                EXPECT_EQ(entry.score, scoreBad ? defaults.rows[row].score : 100u) << row;
                EXPECT_EQ(initialsText(entry.initials), namesBad ? "Ubo" : "qqq") << row;
            }
        }
    }
}

}  // namespace
}  // namespace zarkon

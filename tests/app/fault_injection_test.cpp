// The whole program on a game directory whose saves fail: the high-score
// entry, the speed keys and the configuration screen all try to save, every
// old file stays whole, and the game goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/program_flow.h"
#include "tests/support/faulty_directory.h"
#include "tests/support/game_data.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_host.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;
using testing::FaultyDirectory;
using testing::TestHost;

const std::vector<std::uint8_t> kOldScores(10, 0);  // a table of zeros: any score qualifies
const std::vector<std::uint8_t> kOldNames = {'A', 'A', 'A', 'B', 'B', 'B', 'C', 'C',
                                             'C', 'D', 'D', 'D', 'E', 'E', 'E'};
const std::vector<std::uint8_t> kOldSpeed = {30, 0};
const std::vector<std::uint8_t> kOldConfig = {0, 0};

class FaultInjectionTest : public ::testing::TestWithParam<FaultyDirectory::Fault> {
protected:
    testing::ScratchDirectory scratch{"faults"};
    void SetUp() override {
        ASSERT_TRUE(testing::gameDataBuilt());
        root = scratch.path();
        for (const auto& e : fs::directory_iterator(ZARKON_GAME_DIR))
            fs::copy_file(e.path(), root / e.path().filename());
        auto put = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
            std::ofstream(root / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        };
        put("score.dat", kOldScores);
        put("names.dat", kOldNames);
        put("speed.dat", kOldSpeed);
        put("config.dat", kOldConfig);
    }
    std::vector<std::uint8_t> file(const char* name) {
        std::ifstream in(root / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path root;
};

TEST_P(FaultInjectionTest, FailedSavesKeepEveryOldFileAndTheGameGoesOn) {
    FaultyDirectory files(root);
    files.fault = GetParam();
    TestHost host;
    // Start-up ends at about 2.9 s with the entry screen (0 qualifies against a
    // table of zeros): three initials, a key to leave the view, then F9 in the
    // menu, CONFIGURATION -> JOYSTICK -> Enter, Escape.
    host.pushKeys(4'000'000, {0x2D, 0xAD});  // x
    host.pushKeys(4'100'000, {0x15, 0x95});  // y
    host.pushKeys(4'200'000, {0x2C, 0xAC});  // z
    host.pushKeys(5'500'000, {0x39, 0xB9});  // leave the view
    host.pushKeys(7'500'000, {0x43, 0xC3});  // F9
    for (int i = 0; i < 3; ++i)
        host.pushKeys(7'600'000 + 100'000 * i, {0xE0, 0x50, 0xE0, 0xD0});  // Down to CONFIGURATION
    host.pushKeys(8'000'000, {0x1C, 0x9C});                                // Enter
    host.pushKeys(9'500'000, {0xE0, 0x50, 0xE0, 0xD0});                    // Down to JOYSTICK
    host.pushKeys(9'600'000, {0x1C, 0x9C});                                // Enter: save fails
    host.pushKeys(9'800'000, {0x01, 0x81});                                // Escape to the menu
    host.quitAtMicros = 12'000'000;

    Pc pc(host, files);
    auto program = std::make_unique<ProgramFlow>(pc);
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(program->run(), ProgramExit);
    const std::string err = ::testing::internal::GetCapturedStderr();

    for (const char* name : {"names.dat and score.dat", "speed.dat", "config.dat"})
        EXPECT_NE(err.find(std::string(name)), std::string::npos) << name << "\n" << err;
    EXPECT_EQ(file("score.dat"), kOldScores);
    EXPECT_EQ(file("names.dat"), kOldNames);
    EXPECT_EQ(file("speed.dat"), kOldSpeed);
    EXPECT_EQ(file("config.dat"), kOldConfig);
    for (const auto& e : fs::directory_iterator(root))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

    // The game went on with what the player chose.
    EXPECT_EQ(initialsText(program->highScores().rows[0].initials), "xyz");
    EXPECT_EQ(program->machine().program.frameDelay, 35.0f);
    EXPECT_EQ(program->machine().program.inputDevice, 1);
    EXPECT_EQ(pc.videoMemory()[52 * 320 + 82], 1);  // back in the menu: its panel
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultInjectionTest,
                         ::testing::Values(FaultyDirectory::Fault::diskFull,
                                           FaultyDirectory::Fault::beforeRename,
                                           FaultyDirectory::Fault::readOnly));

}  // namespace
}  // namespace zarkon

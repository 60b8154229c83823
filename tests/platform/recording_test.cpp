/*
 * Checks that a run recorded through RecordingHost plays back identically through ReplayHost, and
 * that a diverging replay or a damaged file is rejected. The same small program, play, runs on a
 * Pc over a recorder wrapping a scripted TestHost, then on another Pc over a player. The fixture's
 * file carries the run between them, so the recorder's scope ends before the player opens it.
 */
#include "platform/recording.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/pc.h"
#include "support/test_host.h"

namespace zarkon {
namespace {

using testing::TestHost;

// A little program on the PC: waits for keys, reads the stick, and notes what
// it saw and when.
std::vector<std::string> play(Pc& pc) {
    std::vector<std::string> seen;
    try {
        for (int i = 0; i < 4; ++i) {
            // Has no exit of its own: either a key arrives or the quit surfaces as ProgramExit,
            // which becomes the last entry.
            while (!pc.kbhit()) {}
            const int key = pc.getch();
            // Writing to the game port starts its timers; the mask below keeps bits 4 and 5, two
            // buttons that read 0 while pressed.
            pc.out(0x201, 0);
            const auto buttons = pc.in(0x201) & 0x30;
            seen.push_back(std::to_string(key) + "@" + std::to_string(pc.nowMicros()) + " b" +
                           std::to_string(buttons) + " t" + std::to_string(pc.time()));
            pc.delay(37);
        }
    } catch (const ProgramExit&) {
        seen.push_back("exit@" + std::to_string(pc.nowMicros()));
    }
    return seen;
}

class RecordingTest : public ::testing::Test {
protected:
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("zarkon-recording-" + std::to_string(::getpid()) + ".txt");
    GameDirectory files{std::filesystem::temp_directory_path()};
    void TearDown() override { std::filesystem::remove(file); }
};

TEST_F(RecordingTest, ReplayGivesTheSameRun) {
    TestHost live;
    live.epoch = 1'500'000'000;
    live.pushKeys(100'000, {0x1E, 0x9E});
    live.pushKeys(350'000, {0xE0, 0x48, 0xE0, 0xC8});
    live.stick = {true, 0.5f, -0.5f, true, false};
    // The keys above give three getch results, so the fourth round is still waiting when this time
    // comes.
    live.quitAtMicros = 2'000'000;
    std::vector<std::string> recorded;
    {
        std::ofstream out(file);
        RecordingHost recorder(live, std::move(out));
        Pc pc(recorder, files);
        recorded = play(pc);
    }
    ASSERT_EQ(recorded.size(), 4u);  // a, 0 and 72 of the arrow, then the quit
    EXPECT_EQ(recorded.back().rfind("exit@", 0), 0u);

    TestHost elsewhere;  // different clock, no input, no stick: all of it comes from the file
    elsewhere.epoch = 42;
    std::string error;
    auto player = ReplayHost::open(file, elsewhere, error);
    ASSERT_TRUE(player) << error;
    Pc pc(*player, files);
    // Entries hold microseconds and pc.time(), so a replay that used epoch 42 would differ.
    EXPECT_EQ(play(pc), recorded);
}

TEST_F(RecordingTest, ReplayThatNoLongerMatchesStops) {
    TestHost live;
    live.pushKeys(100'000, {0x1E, 0x9E, 0x30, 0xB0});
    live.quitAtMicros = 1'000'000;
    {
        std::ofstream out(file);
        RecordingHost recorder(live, std::move(out));
        Pc pc(recorder, files);
        play(pc);
    }
    TestHost other;
    std::string error;
    auto player = ReplayHost::open(file, other, error);
    ASSERT_TRUE(player) << error;
    Pc pc(*player, files);
    pc.delay(3);  // this "version" takes a moment longer before it looks at the keyboard
    EXPECT_THROW(play(pc), ReplayMismatch);
}

TEST_F(RecordingTest, DamagedRecordingIsRefusedWithItsLine) {
    // The temporary stream closes when this statement ends, so the text is written out before open
    // reads it.
    std::ofstream(file) << "zarkon-recording 1\nbuild x\nepoch 5\n12 keys zz\n";
    TestHost host;
    std::string error;
    EXPECT_FALSE(ReplayHost::open(file, host, error));
    EXPECT_NE(error.find(":4:"), std::string::npos) << error;
    std::ofstream(file) << "hello\n";
    EXPECT_FALSE(ReplayHost::open(file, host, error));
}

}  // namespace
}  // namespace zarkon

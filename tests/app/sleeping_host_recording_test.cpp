// A game recorded over a back end that never blocks (the web page's: it asks
// the PC to sleep between calls, during a pause and when it is ahead of real
// time) plays back to the same pictures and sound over any other back end,
// and the other way round.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "app/program_flow.h"
#include "platform/game_files/game_directory.h"
#include "platform/recording/recording.h"
#include "tests/support/game_data.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_host.h"

namespace zarkon {
namespace {

using testing::ScratchDirectory;
using testing::TestHost;

// What a run showed and sounded, folded into one number each, so that a
// whole game's frames can be compared without keeping them.
class WatchedHost : public TestHost {
public:
    std::uint64_t pictures = 1469598103934665603u;
    std::uint64_t frames = 0;
    int sleepsAsked = 0;
    void present(std::uint64_t now, const std::uint8_t* video, const std::uint8_t* dac) override {
        fold(now);
        for (std::size_t i = 0; i < kVideoMemoryBytes; ++i) fold(video[i]);
        for (std::size_t i = 0; i < kDacBytes; ++i) fold(dac[i]);
        ++frames;
    }

private:
    void fold(std::uint64_t v) { pictures = (pictures ^ v) * 1099511628211u; }
};

// Sleeps as the page does: every 100th look at the input finds the game
// paused for three looks more (keys wait meanwhile), and every 50th advance
// is ahead of real time; each asks the PC for a sleep of 1 ms.
class SleepingHost : public WatchedHost {
public:
    void takeInput(std::uint64_t now, std::vector<std::uint8_t>& codes,
                   std::vector<std::uint8_t>& characters) override {
        if (pausedLooks_ > 0) {
            --pausedLooks_;
            ask();
            return;
        }
        if (++looks_ % 100 == 0) {
            pausedLooks_ = 3;
            ask();
            return;
        }
        WatchedHost::takeInput(now, codes, characters);
    }
    void advanceTo(std::uint64_t) override {
        if (++advances_ % 50 == 0) ask();
    }
    std::uint32_t sleepMillis() override { return std::exchange(sleep_, 0u); }

private:
    void ask() {
        sleep_ = 1;
        ++sleepsAsked;
    }
    int looks_ = 0, pausedLooks_ = 0, advances_ = 0;
    std::uint32_t sleep_ = 0;
};

// The menu, a game fired and turned through, Escape, the menu again.
void pushGame(TestHost& host) {
    host.pushKeys(4'000'000, {0x1C, 0x9C});         // START NEW GAME
    host.pushKeys(7'000'000, {0x39, 0x4B});         // fire and turn left, held
    host.pushKeys(9'500'000, {0xCB, 0x4D});         // then right
    host.pushKeys(11'000'000, {0x1E, 0x9E, 0xCD});  // a jump key, then let go
    host.pushKeys(14'000'000, {0xB9, 0x01, 0x81});  // Escape
    host.quitAtMicros = 20'000'000;
}

void run(Host& host, const std::filesystem::path& userRoot) {
    GameDirectory files(ZARKON_GAME_DIR, userRoot);
    Pc pc(host, files);
    auto program = std::make_unique<ProgramFlow>(pc);
    ::testing::internal::CaptureStderr();
    try {
        program->run();
        ADD_FAILURE() << "the program ended before its input did";
    } catch (const ProgramExit&) {
    } catch (const ReplayMismatch& m) {
        ADD_FAILURE() << m.what;
    }
    ::testing::internal::GetCapturedStderr();
}

template <typename Recorded, typename Replayed>
void recordThenReplay(const char* what) {
    SCOPED_TRACE(what);
    ScratchDirectory scratch("sleeping-recording");
    const auto file = scratch.path() / "game.rec";
    std::filesystem::create_directories(scratch.path() / "live");
    std::filesystem::create_directories(scratch.path() / "again");

    Recorded live;
    pushGame(live);
    {
        RecordingHost recorder(live, std::ofstream(file, std::ios::binary));
        run(recorder, scratch.path() / "live");
        std::string error;
        ASSERT_TRUE(recorder.finish(error)) << error;
    }
    ASSERT_GT(live.frames, 500u) << "the game did not get far";

    Replayed again;
    std::string error;
    auto player = ReplayHost::open(file, again, error);
    ASSERT_TRUE(player) << error;
    run(*player, scratch.path() / "again");
    EXPECT_EQ(again.frames, live.frames);
    EXPECT_EQ(again.pictures, live.pictures);
    ASSERT_EQ(again.tones.size(), live.tones.size());
    for (std::size_t i = 0; i < live.tones.size(); ++i) {
        EXPECT_EQ(again.tones[i].micros, live.tones[i].micros) << "tone " << i;
        EXPECT_EQ(again.tones[i].divisor, live.tones[i].divisor) << "tone " << i;
        EXPECT_EQ(again.tones[i].on, live.tones[i].on) << "tone " << i;
    }
    EXPECT_GT(live.sleepsAsked + again.sleepsAsked, 20) << "the host hardly slept";
}

TEST(SleepingHostRecording, ReplaysToTheSamePicturesAndSound) {
    ASSERT_TRUE(testing::gameDataBuilt());
    recordThenReplay<SleepingHost, WatchedHost>("recorded over a sleeping host");
    recordThenReplay<WatchedHost, SleepingHost>("replayed over a sleeping host");
}

}  // namespace
}  // namespace zarkon

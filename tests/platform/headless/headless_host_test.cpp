/*
 * Drives a host built by makeHeadlessHost through short scripts and checks what comes out: scan
 * codes, joystick state, PNG screenshots, a WAV file and error text. Time is whatever microsecond
 * value a test passes in, so an hour of script needs no waiting. Options have to be set before
 * host() is called, because the host is built from them there. Due keys and shots are handled
 * inside takeInput(), which throws ProgramExit once the run is over. Trouble with writing files
 * does not interrupt the run; finish() reports it afterwards.
 */
#include "platform/headless/headless_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/pc.h"
#include "tests/support/scratch_directory.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;
using Codes = std::vector<std::uint8_t>;
using ::testing::HasSubstr;

// Uses libpng's simplified API in two steps: the first reads the header, the second decodes. An
// empty result means either step failed; w and h may already be set if it was the second.
std::optional<std::vector<std::uint8_t>> readRgbPng(const fs::path& path, int& w, int& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    // The format has to be chosen before PNG_IMAGE_SIZE is evaluated, since the buffer size
    // follows from it: 320 x 200 in RGB is 192000 bytes. libpng converts whatever the file holds
    // to these three bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
    return rgb;
}

// A file that cannot be opened gives an empty vector, so callers check the size before they index
// into it.
std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HeadlessHostTest : public ::testing::Test {
protected:
    // Declared ahead of dir, which is initialised from it; members are built in the order they are
    // declared.
    testing::ScratchDirectory scratch{"headless"};
    fs::path dir = scratch.path();
    HeadlessOptions options;

    void SetUp() override { options.script = dir / "run.txt"; }

    // Takes the script as text, so no file is read and options.script is not needed to exist. A
    // refused script or option fails the test with the host's own message and returns null.
    std::unique_ptr<HeadlessHost> host(const std::string& script) {
        std::string error;
        auto h = makeHeadlessHost(script, "run.txt", options, error);
        EXPECT_TRUE(h) << error;
        return h;
    }

    // Returns only the scan codes and drops the characters. When takeInput() throws, the codes are
    // lost with the locals, so a test that wants them after the exit has to call takeInput()
    // itself.
    static Codes take(HeadlessHost& h, std::uint64_t now) {
        Codes codes, characters;
        h.takeInput(now, codes, characters);
        return codes;
    }
};

TEST_F(HeadlessHostTest, KeysArriveWhenTheirTimeHasCome) {
    // A tap lasts 30 ms and moves the script's time on: A goes down at 100 ms and up at 130, Up
    // goes down at 130 and up at 230. The call at 500 ms therefore collects three events at once.
    auto h = host("wait 100\ntap A\npress Up\nwait 100\nrelease Up\nwait 1000");
    EXPECT_EQ(take(*h, 0), Codes{});
    EXPECT_EQ(take(*h, 99'999), Codes{});
    EXPECT_EQ(take(*h, 100'000), Codes{0x1E});
    EXPECT_EQ(take(*h, 100'000), Codes{});
    // Late safe points get everything that is due, in order.
    EXPECT_EQ(take(*h, 500'000), (Codes{0x9E, 0xE0, 0x48, 0xE0, 0xC8}));
}

TEST_F(HeadlessHostTest, NextInputIsTheNextEventOfAnyKind) {
    options.maxSeconds = 2;
    // The events fall at 100 ms (shot), 150 (stick), 160 and 190 (X down and up), and the script
    // ends at 490. The shot counts although no directory for shots is set.
    auto h = host("wait 100\nshot a\nwait 50\nstick 0 0\nwait 10\ntap X\nwait 300");
    EXPECT_EQ(h->nextInputMicros(0), 100'000u);
    take(*h, 100'000);
    EXPECT_EQ(h->nextInputMicros(100'000), 150'000u);
    take(*h, 150'000);
    EXPECT_EQ(h->nextInputMicros(150'000), 160'000u);
    EXPECT_EQ(h->nextInputMicros(170'000), 170'000u);  // already due: at once
    take(*h, 160'000);
    EXPECT_EQ(h->nextInputMicros(160'000), 190'000u);  // the release
    take(*h, 190'000);
    EXPECT_EQ(h->nextInputMicros(190'000), 490'000u);  // the end of the script

    // The script alone would last 100 s, so the 2 s of maxSeconds come first and are what is
    // returned.
    auto endless = host("wait 100000");
    EXPECT_EQ(endless->nextInputMicros(5), 2'000'000u);  // the longest run
}

TEST_F(HeadlessHostTest, QuitEndsTheProgramThenAndEveryTimeAfter) {
    auto h = host("wait 50\nquit\nwait 100\ntap A");
    EXPECT_NO_THROW(take(*h, 49'999));
    // The exit is due at exactly 50 ms, not after it, and asking again later throws again instead
    // of going on to the tap.
    EXPECT_THROW(take(*h, 50'000), ProgramExit);
    EXPECT_THROW(take(*h, 50'001), ProgramExit);
}

TEST_F(HeadlessHostTest, EndOfTheScriptEndsTheProgram) {
    // Enter is released at 30 ms and the wait carries the end to 40 ms, so the release is still
    // delivered one microsecond before the exit.
    auto h = host("tap Enter\nwait 10");
    EXPECT_EQ(take(*h, 29'999), Codes{0x1C});
    EXPECT_EQ(take(*h, 39'999), Codes{0x9C});
    EXPECT_THROW(take(*h, 40'000), ProgramExit);

    // A script with no commands ends at time 0, so the very first call throws.
    auto empty = host("# nothing to do\n");
    EXPECT_THROW(take(*empty, 0), ProgramExit);
}

TEST_F(HeadlessHostTest, LongestRunEndsTheProgramAndWhatComesAfterNeverHappens) {
    options.maxSeconds = 0.5;
    // Space goes down at 400 ms and up at 430; Escape would follow at 530, past the limit of 500
    // ms.
    auto h = host("wait 400\ntap Space\nwait 100\ntap Escape\nwait 1000");
    EXPECT_EQ(take(*h, 499'999), (Codes{0x39, 0xB9}));
    // Calls takeInput() directly to look at the codes after the throw: Escape was due by 900 ms,
    // but lies beyond the limit and must not be handed over.
    Codes codes, characters;
    EXPECT_THROW(h->takeInput(900'000, codes, characters), ProgramExit);
    EXPECT_EQ(codes, Codes{});
}

TEST_F(HeadlessHostTest, JoystickFollowsTheScriptFromItsFirstLine) {
    auto h = host(
        "wait 10\nstick 0.5 -1\nbutton 2 down\nwait 10\nbutton 2 up\nbutton 1 down\n"
        "stick 0 0\nwait 5");
    // joystick() works from the time it is given; takeInput() is not called here at all. Before
    // the first stick or button event is due, the joystick counts as not connected.
    JoystickState s = h->joystick(9'999);
    EXPECT_FALSE(s.connected);
    s = h->joystick(10'000);
    EXPECT_TRUE(s.connected);
    EXPECT_FLOAT_EQ(s.x, 0.5f);
    EXPECT_FLOAT_EQ(s.y, -1.0f);
    EXPECT_FALSE(s.button1);
    EXPECT_TRUE(s.button2);
    // The script ends at 25 ms, yet joystick() still answers at that time; here only takeInput()
    // is shown to throw ProgramExit. Everything scripted for 20 ms has taken effect.
    s = h->joystick(25'000);
    EXPECT_TRUE(s.connected);
    EXPECT_FLOAT_EQ(s.x, 0.0f);
    EXPECT_TRUE(s.button1);
    EXPECT_FALSE(s.button2);

    auto none = host("wait 100");
    EXPECT_FALSE(none->joystick(50'000).connected);
}

TEST_F(HeadlessHostTest, ShotShowsVideoMemoryThroughTheDacWhenItIsDue) {
    options.shotsDir = dir / "shots";
    auto h = host("shot before\nwait 20\nshot frame\nwait 10");
    // One byte a pixel for 320 x 200, and 256 DAC entries of three bytes. The host goes on reading
    // these arrays after present(), so they have to outlive the later take() calls.
    std::vector<std::uint8_t> video(64000, 0), dac(768, 0);
    dac[3 * 1 + 0] = 63;  // 1: red
    dac[3 * 2 + 2] = 32;  // 2: half blue
    take(*h, 0);          // nothing shown yet
    // Presented while both arrays describe a black screen; the two pixels below are changed
    // afterwards without a second present().
    h->present(5'000, video.data(), dac.data());
    video[0] = 1;
    video[320 * 199 + 319] = 2;
    // What counts is what memory holds when the shot is due, not at present().
    take(*h, 20'000);

    int w = 0, ht = 0;
    auto black = readRgbPng(dir / "shots" / "before.png", w, ht);
    ASSERT_TRUE(black);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(ht, 200);
    EXPECT_EQ(*black, std::vector<std::uint8_t>(320 * 200 * 3, 0));

    auto frame = readRgbPng(dir / "shots" / "frame.png", w, ht);
    ASSERT_TRUE(frame);
    // Only two bytes differ from black. Red 63 widens to 255, and blue 32 becomes 32 << 2 | 32 >>
    // 4 = 130 in the third byte of the last pixel.
    std::vector<std::uint8_t> expected(320 * 200 * 3, 0);
    expected[0] = 255;
    expected[(320 * 199 + 319) * 3 + 2] = 130;
    EXPECT_EQ(*frame, expected);
    std::string error;
    EXPECT_TRUE(h->finish(error)) << error;
}

TEST_F(HeadlessHostTest, ShotWithoutADirectoryIsSkipped) {
    auto h = host("shot nowhere\nwait 5");
    take(*h, 0);
    // A relative path, so this looks in the working directory, where a shot without a directory of
    // its own might have landed.
    EXPECT_FALSE(fs::exists("nowhere.png"));
    std::string error;
    EXPECT_TRUE(h->finish(error)) << error;
}

TEST_F(HeadlessHostTest, ShotThatCannotBeWrittenFailsTheRunButNotTheGame) {
    options.shotsDir = dir / "shots";
    auto h = host("shot a\nwait 5\nshot b\nwait 5");
    // Making the host creates the directory, so it can only be taken away after host() has
    // returned.
    fs::remove_all(dir / "shots");
    EXPECT_NO_THROW(take(*h, 0));
    // Shot b is due at 5 ms. Stopping a microsecond short keeps the count of failures at one, and
    // finish() does not try the shot that is still to come.
    EXPECT_NO_THROW(take(*h, 5'000 - 1));
    std::string error;
    EXPECT_FALSE(h->finish(error));
    EXPECT_THAT(error, HasSubstr("1 screenshot(s) could not be written, the first a.png"));
}

TEST_F(HeadlessHostTest, SoundOfTheWholeRunGoesToTheWavFile) {
    options.audioOut = dir / "run.wav";
    auto h = host("wait 1000");
    // The last argument divides a clock of 1193280 Hz, as the loop below shows: 1193 gives a tone
    // of about 1000 Hz.
    h->speaker(0, true, 1193);
    h->speaker(100'000, false, 1193);
    take(*h, 150'000);
    // A chirp right at the end: it plays out whole, 40 ms past the end.
    h->speaker(200'000, true, 404);
    // Forty settings from 3000 Hz down to 1050 Hz, all stamped with the same 200 ms. Their order
    // has to survive, and they are spread out in time instead of replacing one another.
    for (int f = 3000; f > 1000; f -= 50)
        h->speaker(200'000, true, static_cast<std::uint16_t>(1193280 / f));
    h->speaker(200'000, false, 1136);
    take(*h, 200'000);
    std::string error;
    ASSERT_TRUE(h->finish(error)) << error;

    auto b = fileBytes(dir / "run.wav");
    // The file covers the 200 ms the host was told about plus the 40 ms of the chirp, not the 1000
    // ms of the script: 10584 frames.
    const std::size_t frames = 240 * 441 / 10;  // 240 ms at 44100 Hz
    ASSERT_EQ(b.size(), 44 + frames * 2);
    // Reads frame i as a signed 16-bit little-endian value behind the 44 bytes of header.
    auto sample = [&](std::size_t i) {
        return static_cast<std::int16_t>(b[44 + i * 2] | b[45 + i * 2] << 8);
    };
    int nonzero = 0;
    for (std::size_t i = 0; i < 4410; ++i) nonzero += sample(i) != 0;
    EXPECT_GT(nonzero, 4000);
    // Frames 4410 to 8819 are the time from 100 to 200 ms, after the first tone was switched off.
    // This also shows that the chirp does not begin early.
    for (std::size_t i = 4410; i < 8820; ++i) ASSERT_EQ(sample(i), 0) << i;
    EXPECT_NE(sample(8820 + 2), 0);
}

TEST_F(HeadlessHostTest, RunWithoutSoundIsASilentWavOfItsLength) {
    options.audioOut = dir / "quiet.wav";
    auto h = host("wait 100");
    // The exit has already been thrown when finish() is called; the file must still be completed,
    // with 4410 frames for 100 ms.
    EXPECT_THROW(take(*h, 100'000), ProgramExit);
    std::string error;
    ASSERT_TRUE(h->finish(error)) << error;
    auto b = fileBytes(dir / "quiet.wav");
    ASSERT_EQ(b.size(), 44u + 4410 * 2);
    EXPECT_TRUE(std::all_of(b.begin() + 44, b.end(), [](std::uint8_t v) { return v == 0; }));
}

TEST_F(HeadlessHostTest, WavThatCannotBeWrittenIsReportedAndReplacesNothing) {
    // The sound goes to its file as it is made: a full disk (here a limit on
    // the size of a file) is found out at the end of the run at the latest.
    options.audioOut = dir / "run.wav";
    std::ofstream(*options.audioOut) << "the sound of an earlier run";
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ kills the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, whose text is looked for below.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // Only the soft limit is lowered, so the old value can be put back without privileges. Ten
    // seconds of sound need 882000 bytes, far more than 100000.
    small.rlim_cur = 100'000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    auto h = host("wait 10000");
    h->speaker(0, true, 1193);
    // The failed write does not surface here: the run ends with its usual exit.
    EXPECT_THROW(take(*h, 10'000'000), ProgramExit);
    std::string error;
    EXPECT_FALSE(h->finish(error));
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_THAT(error, HasSubstr(options.audioOut->string()));
    EXPECT_THAT(error, HasSubstr("File too large"));
    std::ifstream in(*options.audioOut);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the sound of an earlier run");
    // Counts directory entries. The older sound file is the only one expected, as the script was
    // passed as text and has no file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST_F(HeadlessHostTest, AnHourOfSoundIsWrittenAsItIsMade) {
    // The file grows while the run goes on (under its temporary name beside
    // the path), and holds its real sizes at the end.
    options.audioOut = dir / "long.wav";
    auto h = host("wait 3600000");
    h->speaker(0, true, 1193);
    // Moves the time on to 60 s without asking for input. The tone is left on, so there is sound
    // to write for the whole minute.
    h->advanceTo(60'000'000);
    std::uintmax_t growing = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(".long.wav.tmp"))
            growing = entry.file_size();
    // A minute is 5292000 bytes; up to 64 KiB of it may still be held in a buffer.
    EXPECT_GT(growing, 60u * 44100 * 2 - 65536);
    EXPECT_FALSE(fs::exists(dir / "long.wav")) << "in place only once it is whole";
    EXPECT_THROW(take(*h, 3'600'000'000), ProgramExit);
    std::string error;
    ASSERT_TRUE(h->finish(error)) << error;
    const auto size = fs::file_size(dir / "long.wav");
    EXPECT_EQ(size, 44u + 3600u * 44100 * 2);
    std::ifstream in(dir / "long.wav", std::ios::binary);
    std::vector<std::uint8_t> head(44);
    in.read(reinterpret_cast<char*>(head.data()), 44);
    // A WAV header holds the size of the file less 8 at byte 4 and the size of the samples at byte
    // 40, both little-endian. The cast keeps the top byte from being shifted into the sign bit of
    // an int.
    EXPECT_EQ(head[4] | head[5] << 8 | head[6] << 16 | std::uint32_t(head[7]) << 24, size - 8);
    EXPECT_EQ(head[40] | head[41] << 8 | head[42] << 16 | std::uint32_t(head[43]) << 24, size - 44);
}

TEST_F(HeadlessHostTest, ClockStartsAtTheGivenEpoch) {
    EXPECT_EQ(host("")->epochSeconds(), 1'000'000'000);
    options.epoch = 1234;
    EXPECT_EQ(host("")->epochSeconds(), 1234);
}

TEST_F(HeadlessHostTest, ScriptFileIsReadAndItsFaultsNamed) {
    std::string error;
    options.script = dir / "missing.txt";
    // This overload reads the file named by options.script, whereas host() passes the text itself.
    EXPECT_FALSE(makeHeadlessHost(options, error));
    EXPECT_THAT(error, HasSubstr("missing.txt"));

    options.script = dir / "bad.txt";
    std::ofstream(options.script) << "wait 10\n\ntap Foo\n";
    EXPECT_FALSE(makeHeadlessHost(options, error));
    EXPECT_EQ(error, options.script.string() + ":3: unknown key 'Foo'");

    options.script = dir / "good.txt";
    std::ofstream(options.script) << "tap B\n";
    auto h = makeHeadlessHost(options, error);
    ASSERT_TRUE(h) << error;
    EXPECT_EQ(take(*h, 0), Codes{0x30});

    options.script = dir;
    EXPECT_FALSE(makeHeadlessHost(options, error));
    EXPECT_THAT(error, HasSubstr("directory"));
}

TEST_F(HeadlessHostTest, UnusableOptionsAreRefusedBeforeTheRun) {
    struct Case {
        const char* what;
        // A plain function pointer, which the lambdas convert to because they capture nothing;
        // that is why the directory comes in as an argument.
        void (*set)(HeadlessOptions&, const fs::path&);
        const char* message;
    };
    const Case cases[] = {
        // The clock's and the run's bounds are the command line's (app/command_line.cpp).
        {"shots into a file",
         [](HeadlessOptions& o, const fs::path& d) {
             std::ofstream(d / "file") << "x";
             o.shotsDir = d / "file";
         },
         "screenshot directory"},
        {"sound into no directory",
         [](HeadlessOptions& o, const fs::path& d) { o.audioOut = d / "none" / "a.wav"; }, "none"},
        {"sound into a directory", [](HeadlessOptions& o, const fs::path& d) { o.audioOut = d; },
         "is a directory"},
    };
    for (const auto& c : cases) {
        // Fresh options for each case, so a setting from one cannot cause the refusal of the next.
        HeadlessOptions o;
        c.set(o, dir);
        std::string error;
        EXPECT_FALSE(makeHeadlessHost("wait 1", "s", o, error)) << c.what;
        EXPECT_THAT(error, HasSubstr(c.message)) << c.what;
    }
}

TEST_F(HeadlessHostTest, MissingShotsDirectoryIsMade) {
    options.shotsDir = dir / "a" / "b";
    auto h = host("shot x\nwait 1");
    // Checked before any input is taken: both levels are made along with the host, not when the
    // first shot is due.
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));
    take(*h, 0);
    EXPECT_TRUE(fs::exists(dir / "a" / "b" / "x.png"));
}

}  // namespace
}  // namespace zarkon

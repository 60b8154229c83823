#include "platform/pc/pc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/game_files/game_directory.h"
#include "platform/pc/bios_keyboard.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_host.h"

namespace zarkon {
namespace {

using testing::TestHost;

class PcTest : public ::testing::Test {
protected:
    TestHost host;
    testing::ScratchDirectory scratch{"pc"};
    GameDirectory files{scratch.path()};
    Pc pc{host, files};
};

TEST_F(PcTest, ExtendedKeyGivesZeroThenItsScanCode) {
    host.pushKeys(0, {0xE0, 0x48, 0xE0, 0xC8, 0x1C, 0x9C});  // grey Up, then Enter
    ASSERT_TRUE(pc.kbhit());
    EXPECT_EQ(pc.getch(), 0);
    // The zero is half of the key: its scan code is still waiting, so kbhit has to stay true
    // between the two calls.
    EXPECT_TRUE(pc.kbhit());
    EXPECT_EQ(pc.getch(), 0x48);
    EXPECT_EQ(pc.getch(), 13);
    EXPECT_FALSE(pc.kbhit());
}

TEST_F(PcTest, CharactersFollowShiftCtrlAndCapsLock) {
    struct Case {
        std::initializer_list<std::uint8_t> codes;
        int expected;
    };
    // Bit 7 marks a release, so {0x2A, 0x1E, 0x9E, 0xAA} is Shift down, A down, A up, Shift up.
    // One Pc serves all the cases, so each has to release its modifiers and switch Caps Lock off
    // again, or the next would start in the wrong state.
    const Case cases[] = {
        {{0x1E, 0x9E}, 'a'},
        {{0x2A, 0x1E, 0x9E, 0xAA}, 'A'},
        {{0x3A, 0xBA, 0x1E, 0x9E, 0x3A, 0xBA}, 'A'},  // Caps Lock on, then off again
        // Caps Lock shifts letters only; Shift undoes it for letters alone.
        {{0x3A, 0xBA, 0x02, 0x82, 0x3A, 0xBA}, '1'},
        {{0x3A, 0xBA, 0x27, 0xA7, 0x3A, 0xBA}, ';'},
        {{0x3A, 0xBA, 0x1A, 0x9A, 0x3A, 0xBA}, '['},
        {{0x3A, 0xBA, 0x2A, 0x1E, 0x9E, 0xAA, 0x3A, 0xBA}, 'a'},
        {{0x3A, 0xBA, 0x2A, 0x02, 0x82, 0xAA, 0x3A, 0xBA}, '!'},
        {{0x1D, 0x1C, 0x9C, 0x9D}, 10},  // Ctrl-Enter is a line feed
        {{0x0E, 0x8E}, 8},
        {{0x01, 0x81}, 27},
    };
    for (const Case& c : cases) {
        host.pushKeys(pc.nowMicros(), c.codes);
        EXPECT_EQ(pc.getch(), c.expected);
        EXPECT_FALSE(pc.kbhit());
    }
}

// The layout's character, where a back end gives one, is what the key types,
// unless Ctrl or Alt makes it a control code; keys without a character of
// their own keep theirs.
TEST(BiosLayout, TheLayoutsCharacterReplacesTheUsOne) {
    const std::uint8_t shift = BiosKeyboard::kLeftShift;
    struct Case {
        std::uint8_t scan;
        std::uint8_t flags;
        std::uint8_t character;
        std::uint16_t word;
    };
    // The word has the scan code in its high byte and the character in its low one: 0x10 with 'a'
    // (0x61) gives 0x1061. With Ctrl the low byte is 0x11, the control code of the US Q, not of
    // the layout's A.
    const Case cases[] = {
        {0x10, 0, 'a', 0x1061},                    // AZERTY's a, where the US has q
        {0x10, shift, 'A', 0x1041},                // typed in capitals
        {0x15, 0, 'z', 0x157A},                    // QWERTZ's z
        {0x2D, 0, 'q', 0x2D71},                    // Dvorak's q, where the US has x
        {0x02, 0, '&', 0x0226},                    // AZERTY's digit row
        {0x10, 0, 0, 0x1071},                      // none given: the US q
        {0x10, 0, 0xE9, 0x1071},                   // not ASCII: the US q
        {0x10, BiosKeyboard::kCtrl, 'a', 0x1011},  // Ctrl keeps the key's control code
        {0x1C, 0, 'x', 0x1C0D},                    // Enter stays Enter
        {0x01, 0, 'x', 0x011B},                    // Escape stays Escape
    };
    for (const Case& c : cases)
        EXPECT_EQ(BiosKeyboard::translate(c.scan, false, c.flags, c.character), c.word)
            << std::hex << int(c.scan) << " " << int(c.character);
}

TEST_F(PcTest, NumLockSwitchesTheKeypadBetweenDigitsAndCursorKeys) {
    ASSERT_NE(pc.biosKeyboardFlags() & 0x20, 0);  // on after boot
    host.pushKeys(0, {0x48, 0xC8});
    EXPECT_EQ(pc.getch(), '8');
    // 0x45 and 0xC5 press and release Num Lock; the keypad code that typed '8' before now gives a
    // zero and its scan code.
    host.pushKeys(pc.nowMicros(), {0x45, 0xC5, 0x48, 0xC8});
    EXPECT_EQ(pc.getch(), 0);
    EXPECT_EQ(pc.getch(), 0x48);
    EXPECT_EQ(pc.biosKeyboardFlags() & 0x20, 0);
}

TEST_F(PcTest, FunctionAndCursorKeysGiveTheirOwnCodesWithShiftCtrlAndAlt) {
    // Make and break codes of the modifiers around one key.
    auto held = [](std::vector<std::uint8_t> mods, std::vector<std::uint8_t> key) {
        // The modifiers go down, the key goes down and up, then the modifiers go up in reverse
        // order. held(ctrl, {0xE0, 0x48}) gives 1D E0 48 E0 C8 9D, with the prefix before both the
        // make and the break code.
        std::vector<std::uint8_t> codes;
        for (auto m : mods) codes.push_back(m);
        for (auto k : key) codes.push_back(k);
        for (auto k : key) codes.push_back(k == 0xE0 ? 0xE0 : static_cast<std::uint8_t>(k | 0x80));
        for (auto m = mods.rbegin(); m != mods.rend(); ++m)
            codes.push_back(static_cast<std::uint8_t>(*m | 0x80));
        return codes;
    };
    const std::vector<std::uint8_t> shift = {0x2A}, ctrl = {0x1D}, alt = {0x38};
    const std::vector<std::uint8_t> ctrlShift = {0x1D, 0x2A}, altCtrl = {0x38, 0x1D};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> codes;
        std::vector<int> typed;
    };
    // For F1 to F10 the second code is the key's own plus a fixed step: 0x19 with Shift (0x3B
    // gives 0x54), 0x23 with Ctrl (0x5E), 0x2D with Alt (0x68). A code typed with Alt and digits
    // keeps its low eight bits, so 257 becomes 1, and 0 types nothing.
    const Case cases[] = {
        {"F1", held({}, {0x3B}), {0, 0x3B}},
        {"F9", held({}, {0x43}), {0, 0x43}},
        {"Shift+F1", held(shift, {0x3B}), {0, 0x54}},
        {"Shift+F9", held(shift, {0x43}), {0, 0x5C}},
        {"right Shift+F10", held({0x36}, {0x44}), {0, 0x5D}},
        {"Ctrl+F1", held(ctrl, {0x3B}), {0, 0x5E}},
        {"Ctrl+F10", held(ctrl, {0x44}), {0, 0x67}},
        {"Ctrl+Shift+F9: Ctrl wins", held(ctrlShift, {0x43}), {0, 0x66}},
        {"Alt+F1", held(alt, {0x3B}), {0, 0x68}},
        {"Alt+F9", held(alt, {0x43}), {0, 0x70}},
        {"Alt+Ctrl+F10: Alt wins", held(altCtrl, {0x44}), {0, 0x71}},
        {"F11", held({}, {0x57}), {0, 0x85}},
        {"Shift+F12", held(shift, {0x58}), {0, 0x88}},
        {"Ctrl+F11", held(ctrl, {0x57}), {0, 0x89}},
        {"Alt+F12", held(alt, {0x58}), {0, 0x8C}},
        {"grey Up", held({}, {0xE0, 0x48}), {0, 0x48}},
        {"Shift+grey Up", held(shift, {0xE0, 0x48}), {0, 0x48}},
        {"Ctrl+grey Up", held(ctrl, {0xE0, 0x48}), {0, 0x8D}},
        {"Ctrl+grey Down", held(ctrl, {0xE0, 0x50}), {0, 0x91}},
        {"Ctrl+grey Left", held(ctrl, {0xE0, 0x4B}), {0, 0x73}},
        {"Ctrl+grey Right", held(ctrl, {0xE0, 0x4D}), {0, 0x74}},
        {"Ctrl+grey Home", held(ctrl, {0xE0, 0x47}), {0, 0x77}},
        {"Ctrl+grey Page Up", held(ctrl, {0xE0, 0x49}), {0, 0x84}},
        {"Alt+grey Up", held(alt, {0xE0, 0x48}), {0, 0x98}},
        {"Alt+grey Down", held(alt, {0xE0, 0x50}), {0, 0xA0}},
        {"Alt+grey Left", held(alt, {0xE0, 0x4B}), {0, 0x9B}},
        {"Alt+grey Right", held(alt, {0xE0, 0x4D}), {0, 0x9D}},
        {"Alt+grey Delete", held(alt, {0xE0, 0x53}), {0, 0xA3}},
        // Ctrl takes the keypad's cursor meaning whatever Num Lock (on) says.
        {"Ctrl+keypad 8", held(ctrl, {0x48}), {0, 0x8D}},
        {"Ctrl+keypad 2", held(ctrl, {0x50}), {0, 0x91}},
        {"Ctrl+keypad 4", held(ctrl, {0x4B}), {0, 0x73}},
        {"Ctrl+keypad 6", held(ctrl, {0x4D}), {0, 0x74}},
        {"Ctrl+keypad 5", held(ctrl, {0x4C}), {0, 0x8F}},
        {"Ctrl+keypad -", held(ctrl, {0x4A}), {0, 0x8E}},
        {"Alt+keypad +", held(alt, {0x4E}), {0, 0x4E}},
        // Alt and keypad digits type a character code, given when Alt goes up.
        {"Alt+keypad 6 5", {0x38, 0x4D, 0xCD, 0x4C, 0xCC, 0xB8}, {'A'}},
        {"Alt+keypad 8 alone", held(alt, {0x48}), {8}},
        {"Alt+keypad 0", held(alt, {0x52}), {}},
        {"Alt+keypad 2 5 7 wraps", {0x38, 0x50, 0xD0, 0x4C, 0xCC, 0x47, 0xC7, 0xB8}, {1}},
    };
    for (const Case& c : cases) {
        for (auto code : c.codes) host.input.emplace_back(pc.nowMicros(), code);
        pc.delay(0);
        // Collecting until kbhit says no also covers the case that types nothing, and shows up a
        // key that types too much.
        std::vector<int> typed;
        while (pc.kbhit()) typed.push_back(pc.getch());
        EXPECT_EQ(typed, c.typed) << c.what;
    }
}

TEST_F(PcTest, BiosBufferHoldsSixteenKeysAndDropsTheRest) {
    for (int i = 0; i < 20; ++i) host.pushKeys(0, {0x1E, 0x9E});
    int taken = 0;
    while (pc.kbhit()) {
        EXPECT_EQ(pc.getch(), 'a');
        ++taken;
    }
    EXPECT_EQ(taken, 16);
}

TEST_F(PcTest, KeysWaitWhileInterruptsAreOff) {
    std::vector<std::uint8_t> seen;
    pc.setVector(0x09, [&] { seen.push_back(pc.in(0x60)); });
    pc.disableInterrupts();
    host.pushKeys(0, {0x39});
    // The port read gives the Pc a chance to deliver the key, which it must not take while
    // interrupts are off.
    pc.in(0x201);
    EXPECT_TRUE(seen.empty());
    pc.enableInterrupts();
    // No other call came between, so enableInterrupts itself has to deliver the waiting key.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 0x39);
}

TEST_F(PcTest, PollingForAKeyWaitsInsteadOfSpinning) {
    host.pushKeys(250'000, {0x39, 0xB9});
    int polls = 0;
    while (!pc.kbhit()) ++polls;
    EXPECT_GE(pc.nowMicros(), 250'000u);
    // The waiting may overshoot the key by less than 10 ms. Fewer than 200 polls for 250 ms means
    // more than 1.25 ms a poll on average.
    EXPECT_LT(pc.nowMicros(), 260'000u);
    EXPECT_LT(polls, 200);  // each repeated poll waits for input or a few ms
    EXPECT_EQ(pc.getch(), ' ');
}

TEST_F(PcTest, SinglePollCostsNothing) {
    EXPECT_FALSE(pc.kbhit());
    EXPECT_EQ(pc.nowMicros(), 0u);
}

TEST_F(PcTest, RetraceBitFollowsSeventyHertzAndPollsWaitForTheEdge) {
    // Wait for the start of a retrace, 32 times: 32 refreshes of emulated time.
    auto waitForRetrace = [&] {
        // Any retrace under way has to end first; without this loop a call made during one would
        // return at once and count the same refresh twice.
        while (pc.in(0x3DA) & 0x08) {
        }
        while (!(pc.in(0x3DA) & 0x08)) {
        }
    };
    // Starting on an edge makes the measured span 70 whole refreshes, one second at 70 Hz. A
    // refresh lasts about 14,286 microseconds, so a tolerance of 100 shows up a single one missed
    // or counted twice.
    waitForRetrace();
    const auto start = pc.nowMicros();
    for (int i = 0; i < 70; ++i) waitForRetrace();
    const auto elapsed = pc.nowMicros() - start;
    EXPECT_NEAR(static_cast<double>(elapsed), 1'000'000.0, 100.0);
}

TEST_F(PcTest, ScreenCopyCostsTenMillisecondsAndIsPresented) {
    std::vector<std::uint8_t> frame(kVideoMemoryBytes, 7);
    pc.setVideoMode(0x13);
    // Taken after the mode switch, so that the copy alone is measured.
    const auto before = pc.nowMicros();
    pc.writeVideoMemory(0, frame.data(), frame.size());
    EXPECT_EQ(pc.nowMicros() - before, 10'000u);
    ASSERT_EQ(host.lastVideo.size(), kVideoMemoryBytes);
    EXPECT_EQ(host.lastVideo[31999], 7);
    pc.writeVideoMemory(63990, frame.data(), 100);  // runs past the end: cut off
    EXPECT_EQ(pc.videoMemory()[63999], 7);
}

TEST_F(PcTest, TextModeShowsNothing) {
    std::vector<std::uint8_t> frame(kVideoMemoryBytes, 7);
    pc.setVideoMode(0x13);
    pc.writeVideoMemory(0, frame.data(), frame.size());
    // Nothing is written after this, so the mode change itself has to present zeros in place of
    // the sevens.
    pc.setVideoMode(3);
    EXPECT_EQ(host.lastVideo[100], 0);
}

TEST_F(PcTest, SpeakerSoundsOnlyWithBothGateBits) {
    // 0xB6 sets timer channel 2 to a square wave loaded low byte first, so 0x8D and then 0x01 make
    // 0x018D, or 397.
    pc.out(0x43, 0xB6);
    pc.out(0x42, 0x8D);
    pc.out(0x42, 0x01);  // 397
    // Bit 0 gates the timer and bit 1 connects the speaker. With bit 0 alone the host must be told
    // nothing, not even of a tone that is off.
    pc.out(0x61, pc.in(0x61) | 1);
    EXPECT_TRUE(host.tones.empty());
    pc.out(0x61, pc.in(0x61) | 3);
    ASSERT_EQ(host.tones.size(), 1u);
    EXPECT_TRUE(host.tones[0].on);
    EXPECT_EQ(host.tones[0].divisor, 397);
    pc.out(0x61, 0);
    ASSERT_EQ(host.tones.size(), 2u);
    EXPECT_FALSE(host.tones[1].on);
}

TEST_F(PcTest, GamePortTimesAxesByReadsAndReadsButtons) {
    auto readAxis = [&](std::uint8_t mask) {
        pc.disableInterrupts();
        pc.out(0x201, 0);
        // The loop counts reads until the axis bit drops. The counter runs down from 0 through
        // 65535, so 0 - counter is the number of reads: a bit found low at once gives 1. If it
        // never drops, the counter is back at 0 after 65536 reads and the result is 0.
        std::uint16_t counter = 0;
        do {
            --counter;
        } while ((pc.in(0x201) & mask) && counter != 0);
        pc.enableInterrupts();
        return static_cast<std::uint16_t>(0 - counter);
    };
    EXPECT_EQ(readAxis(1), 0);  // no stick: the timer never runs out
    EXPECT_EQ(pc.in(0x201) & 0x30, 0x30);

    host.stick = {true, -1.0f, 1.0f, true, false};
    const auto left = readAxis(1);
    const auto down = readAxis(2);
    host.stick.x = 0.0f;
    const auto centre = readAxis(1);
    EXPECT_LT(left, centre);
    EXPECT_GT(down, centre);
    EXPECT_EQ(pc.nowMicros(), 0u);  // reads cost no time
    pc.out(0x201, 0);
    EXPECT_EQ(pc.in(0x201) & 0x30, 0x20);  // button 1 held reads 0
}

TEST_F(PcTest, ClockStartsAtTheEpochAndFollowsEmulatedTime) {
    host.epoch = 1'234'567'890;
    EXPECT_EQ(pc.time(), 1'234'567'890);
    // The clock gives whole seconds, so 2.5 seconds read as 2. The half is not lost: it shows in
    // the 3,500,000 below.
    pc.delay(2500);
    EXPECT_EQ(pc.time(), 1'234'567'892);
    pc.sleep(1);
    EXPECT_EQ(pc.nowMicros(), 3'500'000u);
}

TEST_F(PcTest, ClockKeepsItsLow32BitsForAnyStart) {
    // A recording or a command line may start the clock anywhere; past the
    // 32 bits of the game's time the seconds wrap as DOS's would.
    struct Case {
        std::int64_t epoch;
        unsigned sleepSeconds;
        std::int32_t time;
    };
    // The low 32 bits of epoch plus seconds are kept. INT64_MAX ends in 32 one bits, which read as
    // -1, and 9 seconds later that is 8; INT64_MIN ends in zeros, so 3 seconds give 3.
    const Case cases[] = {
        {INT64_MAX, 9, 8},
        {INT64_MIN, 3, 3},
        {-1, 2, 1},
        {0x7FFFFFFF, 1, INT32_MIN},
    };
    for (const Case& c : cases) {
        TestHost clockHost;
        clockHost.epoch = c.epoch;
        Pc clock(clockHost, files);
        clock.sleep(c.sleepSeconds);
        EXPECT_EQ(clock.time(), c.time) << c.epoch;
    }
}

TEST_F(PcTest, RandIsFifteenBitsAndRepeatsForASeed) {
    pc.srand(42);
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) {
        first.push_back(pc.rand());
        ASSERT_GE(first.back(), 0);
        ASSERT_LE(first.back(), 32767);
    }
    pc.srand(42);
    for (int v : first) EXPECT_EQ(pc.rand(), v);
}

TEST_F(PcTest, HostCanEndTheProgramAtASafePoint) {
    // No key is queued, so the loop can end only by an exception. Repeated polls move emulated
    // time on, which brings it to the quitting time.
    host.quitAtMicros = 1'000'000;
    EXPECT_THROW(
        {
            while (true) pc.kbhit();
        },
        ProgramExit);
}

}  // namespace
}  // namespace zarkon

namespace zarkon {
namespace {

TEST_F(PcTest, PrefixWhoseKeyWentElsewhereDoesNotSpoilTheNextKey) {
    // A handler that takes the arrows but, like the game's, passes their 0xE0 on.
    auto bios = pc.getVector(0x09);
    // The handler drops 0x48 and its release 0xC8, so the BIOS gets E0 E0 01 81. The left-over
    // prefixes must not make Escape an extended key, which would give 0 first.
    pc.setVector(0x09, [&] {
        const auto code = pc.in(0x60);
        if ((code & 0x7F) == 0x48) return;
        bios();
    });
    host.pushKeys(0, {0xE0, 0x48, 0xE0, 0xC8, 0x01, 0x81});
    EXPECT_EQ(pc.getch(), 27);
}

// A back end that cannot block (the web page's) leaves its waits to the PC:
// it answers sleepMillis after a call, and the PC sleeps, then calls the
// same again at the same emulated time, until the answer is 0.
class SleepyHost : public TestHost {
public:
    std::vector<std::uint32_t> sleeps;  // answered in turn, then 0
    std::vector<std::uint64_t> advances;
    int takes = 0;
    int answered = 0;
    std::uint32_t sleepMillis() override {
        if (sleeps.empty()) return 0;
        const std::uint32_t next = sleeps.front();
        sleeps.erase(sleeps.begin());
        ++answered;
        return next;
    }
    void advanceTo(std::uint64_t micros) override { advances.push_back(micros); }
    void takeInput(std::uint64_t now, std::vector<std::uint8_t>& codes,
                   std::vector<std::uint8_t>& characters) override {
        ++takes;
        TestHost::takeInput(now, codes, characters);
    }
};

TEST(PcSleepsForItsHost, AWaitIsCalledAgainAtTheSameTimeAfterEachSleep) {
    SleepyHost host;
    const testing::ScratchDirectory scratch{"pc"};
    GameDirectory files{scratch.path()};
    Pc pc{host, files};
    // delay(10): a safe point (its input, no sleep asked), then the
    // advance, which asks for two sleeps: three calls at one time.
    host.sleeps = {0, 1, 1};
    pc.delay(10);
    ASSERT_EQ(host.advances.size(), 3u);
    EXPECT_EQ(host.advances[0], host.advances[1]);
    EXPECT_EQ(host.advances[1], host.advances[2]);
    EXPECT_EQ(pc.nowMicros(), host.advances[2]);
}

TEST(PcSleepsForItsHost, APauseAtASafePointLetsNoTimePass) {
    SleepyHost host;
    const testing::ScratchDirectory scratch{"pc"};
    GameDirectory files{scratch.path()};
    Pc pc{host, files};
    const std::uint64_t before = pc.nowMicros();
    host.pushKeys(before, {0x1E, 0x9E});
    host.sleeps = {1, 1, 1};  // paused for three looks, then the key
    EXPECT_EQ(pc.getch(), 'a');
    EXPECT_EQ(host.takes, 4);
    EXPECT_EQ(pc.nowMicros(), before);
}

TEST(PcSleepsForItsHost, NoSleepIsTakenWhileAKeyboardHandlerRuns) {
    SleepyHost host;
    const testing::ScratchDirectory scratch{"pc"};
    GameDirectory files{scratch.path()};
    Pc pc{host, files};
    int answeredInside = -1;
    pc.setVector(0x09, [&] {
        const int before = host.answered;
        host.sleeps = {1};
        (void)pc.in(0x60);
        pc.writeVideoMemory(0, pc.videoMemory().data(), 64000);  // a copy costs time
        answeredInside = host.answered - before;
        pc.out(0x20, 0x20);
    });
    host.pushKeys(pc.nowMicros(), {0x1E});
    (void)pc.in(0x61);  // a safe point: the handler runs
    EXPECT_EQ(answeredInside, 0);
    // Outside the handler the back end's wish is heard again.
    host.sleeps = {1};
    pc.delay(10);
    EXPECT_TRUE(host.sleeps.empty());
}

}  // namespace
}  // namespace zarkon

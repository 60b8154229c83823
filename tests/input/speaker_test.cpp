/*
 * Sweeps are played on a simulated PC whose host logs tones with their times, and the tests read
 * that log back. loadedTones narrows the log to divisors loaded while the gate was already open,
 * and heardDivisors keeps just the numbers. Times come from the PC's own clock, so the gaps can be
 * compared as exact microseconds. A test that plays a sound builds its own rig, so no log carries
 * over.
 */
#include "input/speaker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "input/keyboard_handler.h"
#include "tests/input/pc_rig.h"

namespace zarkon {
namespace {

using ::testing::ElementsAre;
using testing::PcRig;

using Tone = testing::TestHost::Tone;

// The tones loaded while the speaker sounds, in order. The gate opens before
// the first divisor of a sweep is loaded, so the event of the gate opening
// still carries the timer's old divisor and is left out.
std::vector<Tone> loadedTones(const testing::TestHost& host) {
    std::vector<Tone> out;
    // The loop starts at 1 because entry 0 has no predecessor. For off, on (old divisor), on 397,
    // off, only the 397 is kept.
    for (std::size_t i = 1; i < host.tones.size(); ++i)
        if (host.tones[i].on && host.tones[i - 1].on) out.push_back(host.tones[i]);
    return out;
}

std::vector<std::uint16_t> heardDivisors(const testing::TestHost& host) {
    std::vector<std::uint16_t> out;
    for (const auto& tone : loadedTones(host)) out.push_back(tone.divisor);
    return out;
}

TEST(SpeakerTest, DivisorsUseTheGamesTimerClock) {
    EXPECT_EQ(Speaker::divisorFor(3000), 397);
    EXPECT_EQ(Speaker::divisorFor(1050), 1136);
    EXPECT_EQ(Speaker::divisorFor(1000), 1193);
    EXPECT_EQ(Speaker::divisorFor(2950), 404);
    EXPECT_EQ(Speaker::divisorFor(18), 757);  // 66293 keeps only its low 16 bits
    // For 1 the quotient is the whole clock, 1193280 or 0x123540, and the low 16 bits are 0x3540.
    EXPECT_EQ(Speaker::divisorFor(1), 0x3540);
}

TEST(SpeakerTest, FireSoundIsAFallingChirpWithNoPauses) {
    PcRig<> m;
    Speaker speaker{m.pc};
    const auto start = m.pc.nowMicros();
    speaker.playFireSound();
    EXPECT_LT(m.pc.nowMicros() - start, 1000u);  // it must not slow the game

    const auto divisors = heardDivisors(m.host);
    ASSERT_EQ(divisors.size(), 40u);
    EXPECT_EQ(divisors.front(), 397);
    EXPECT_EQ(divisors.back(), 1136);
    for (std::size_t i = 1; i < divisors.size(); ++i) EXPECT_GT(divisors[i], divisors[i - 1]);
    ASSERT_FALSE(m.host.tones.empty());
    EXPECT_FALSE(m.host.tones.back().on);
}

TEST(SpeakerTest, GetReadySoundRisesTwentyMillisecondsATone) {
    PcRig<> m;
    Speaker speaker{m.pc};
    speaker.playGetReadySound();

    const auto on = loadedTones(m.host);
    ASSERT_EQ(on.size(), 40u);
    EXPECT_EQ(on.front().divisor, 1193);
    EXPECT_EQ(on.back().divisor, 404);
    for (std::size_t i = 1; i < on.size(); ++i) {
        EXPECT_LT(on[i].divisor, on[i - 1].divisor);
        EXPECT_EQ(on[i].micros - on[i - 1].micros, 20000u);
    }
    EXPECT_FALSE(m.host.tones.back().on);
    // 40 tones of 20000 microseconds make 800000, so the last tone is held for its full time
    // before the gate closes.
    EXPECT_EQ(m.host.tones.back().micros - on.front().micros, 800000u);
}

TEST(SpeakerTest, FourGetReadySweepsLastAboutThreeSeconds) {
    PcRig<> m;
    Speaker speaker{m.pc};
    const auto start = m.pc.nowMicros();
    for (int i = 0; i < 4; ++i) speaker.playGetReadySound();
    const auto elapsed = m.pc.nowMicros() - start;
    EXPECT_GE(elapsed, 3'200'000u);
    EXPECT_LE(elapsed, 3'250'000u);

    // Four identical sweeps, silent only between them.
    const auto divisors = heardDivisors(m.host);
    // This must stop the test on a mismatch, since the loop below indexes up to 159. Offsets 40
    // and 120 start the second and fourth sweeps.
    ASSERT_EQ(divisors.size(), 160u);
    for (std::size_t i = 0; i < 40; ++i) {
        EXPECT_EQ(divisors[i + 40], divisors[i]);
        EXPECT_EQ(divisors[i + 120], divisors[i]);
    }
}

class SpeakerPortBTest : public ::testing::TestWithParam<std::uint8_t> {};

TEST_P(SpeakerPortBTest, BothSweepsPutPortBBack) {
    PcRig<> m;
    Speaker speaker{m.pc};
    const std::uint8_t before = GetParam();
    m.pc.out(0x61, before);
    speaker.playFireSound();
    EXPECT_EQ(m.pc.in(0x61), before);
    speaker.playGetReadySound();
    EXPECT_EQ(m.pc.in(0x61), before);
}

// 0x03 and 0x01 begin with low speaker bits set, so a sweep that merely cleared those bits at its
// end would fail here.
INSTANTIATE_TEST_SUITE_P(Values, SpeakerPortBTest, ::testing::Values(0x00, 0x4C, 0x30, 0x03, 0x01));

TEST(SpeakerTest, KeysArriveDuringTheGetReadySweep) {
    PcRig<> m;
    KeyboardHandler keyboard{m.pc};
    keyboard.installKeyboardHandler();
    Speaker speaker{m.pc};
    // The codes are queued with a later time, so they arrive through the waits inside the sweep.
    // The handler must already be installed, or Up would go to the BIOS.
    m.host.pushKeys(300'000, {0x48, 0x3B});  // Up, then F1
    speaker.playGetReadySound();
    EXPECT_EQ(keyboard.keyFlags[kUp], 1);
    EXPECT_THAT(m.typed(), ElementsAre(0, 0x3B));
}

}  // namespace
}  // namespace zarkon

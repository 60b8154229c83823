#include "platform/host_common/speaker_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace zarkon {
namespace {

constexpr int kRate = 44100;

std::vector<std::int16_t> rendered(SpeakerSynth& synth, std::size_t frames) {
    std::vector<std::int16_t> out(frames, 12345);
    synth.render(out.data(), out.size());
    return out;
}

std::size_t sampleAt(std::uint64_t micros) { return micros * kRate / 1'000'000; }

int risingEdges(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) ++n;
    }
    return n;
}

bool silent(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    return std::all_of(s.begin() + from, s.begin() + to, [](std::int16_t v) { return v == 0; });
}

TEST(SpeakerSynth, SteadyToneHasTheTimersFrequency) {
    struct Case {
        std::uint16_t divisor;
        double hz;
    };
    // 1193182 / divisor; divisor 0 counts 65536.
    const Case cases[] = {{1193, 1000.15}, {397, 3005.5}, {2712, 439.96}, {0, 18.21}};
    for (const auto& c : cases) {
        SpeakerSynth synth(kRate);
        synth.change(0, true, c.divisor);
        auto s = rendered(synth, 2 * kRate);
        EXPECT_NEAR(risingEdges(s, 0, s.size()) / 2.0, c.hz, 1.0) << c.divisor;
        auto peak = *std::max_element(s.begin(), s.end());
        EXPECT_GE(peak, 5000) << c.divisor;
        EXPECT_LE(peak, 8000) << c.divisor;
        EXPECT_EQ(*std::min_element(s.begin(), s.end()), -peak) << c.divisor;
    }
}

TEST(SpeakerSynth, SilentUntilOnAndAfterOff) {
    SpeakerSynth synth(kRate);
    synth.change(10'000, true, 1193);
    synth.change(30'000, false, 1193);
    auto s = rendered(synth, sampleAt(50'000));
    EXPECT_TRUE(silent(s, 0, sampleAt(10'000)));
    EXPECT_FALSE(silent(s, sampleAt(10'000), sampleAt(30'000)));
    // 20 ms of 1000 Hz starting high: 20 periods with 19 rising edges between.
    EXPECT_EQ(risingEdges(s, sampleAt(10'000), sampleAt(30'000)), 19);
    EXPECT_TRUE(silent(s, sampleAt(30'000), s.size()));
}

TEST(SpeakerSynth, ToneAboveWhatTheSampleRateCanHoldIsSilent) {
    SpeakerSynth synth(kRate);
    synth.change(0, true, 20);  // 59.7 kHz
    EXPECT_TRUE(silent(rendered(synth, 1000), 0, 1000));
}

TEST(SpeakerSynth, NewDivisorCarriesOnFromThePhaseReached) {
    const double step1 = 1193182.0 / 1193 / kRate;  // a period of 1000 Hz, in samples
    const double step2 = 1193182.0 / 2386 / kRate;  // 500 Hz
    SpeakerSynth synth(kRate);
    synth.change(0, true, 1193);
    // A quarter into the second period: the wave is high, half way through
    // its high half.
    const std::uint64_t changeAt = 1250;
    synth.change(changeAt, true, 2386);
    auto s = rendered(synth, 400);
    std::size_t c = sampleAt(changeAt);
    ASSERT_GT(s[c - 1], 0);
    std::size_t begin = c, end = c;
    while (begin > 0 && s[begin - 1] > 0) --begin;
    while (end < s.size() && s[end] > 0) ++end;
    // Together the two parts of the high half span half a period of phase;
    // starting the new tone over would give the new part half a period alone.
    double phase = (c - begin) * step1 + (end - c) * step2;
    EXPECT_NEAR(phase, 0.5, 1.5 * step1);
}

TEST(SpeakerSynth, BackToBackTonesEachSoundForOneMillisecond) {
    // The fire chirp: on, 40 falling tones and off, all at one emulated time.
    const std::uint64_t t = 100'000;
    SpeakerSynth synth(kRate);
    synth.change(t, true, 404);
    for (int f = 3000; f > 1000; f -= 50)
        synth.change(t, true, static_cast<std::uint16_t>(1193280 / f));
    synth.change(t, false, 1136);
    // Later than the burst's end: keeps its own time.
    synth.change(200'000, true, 1193);
    auto s = rendered(synth, sampleAt(210'000));

    EXPECT_TRUE(silent(s, 0, sampleAt(t)));
    EXPECT_FALSE(silent(s, sampleAt(t), sampleAt(t) + 5));
    // The 40 tones of the sweep, the first in place of the stale divisor,
    // then silence.
    const std::uint64_t end = t + 40 * 1000;
    EXPECT_NE(s[sampleAt(end) - 1], 0);
    EXPECT_TRUE(silent(s, sampleAt(end), sampleAt(200'000)));
    EXPECT_FALSE(silent(s, sampleAt(200'000), s.size()));
    // It falls: the first ten tones have more edges than the last ten.
    int high = risingEdges(s, sampleAt(t), sampleAt(t + 10'000));
    int low = risingEdges(s, sampleAt(t + 30'000), sampleAt(t + 40'000));
    EXPECT_NEAR(high, 28, 2);  // 3000 Hz down to 2550 Hz
    EXPECT_NEAR(low, 12, 2);   // 1500 Hz down to 1050 Hz
}

TEST(SpeakerSynth, DivisorLoadedAsTheGateOpensIsTheFirstTone) {
    // The gate opens with the divisor the timer still holds (none at all on
    // the first sound of a run), and the sweep's first divisor follows in the
    // same instant: the stale one is never heard.
    for (std::uint16_t stale : {std::uint16_t{0}, std::uint16_t{404}, std::uint16_t{1136}}) {
        const std::uint64_t t = 50'000;
        SpeakerSynth synth(kRate);
        synth.change(t, true, stale);
        synth.change(t, true, 1193);  // 1000 Hz
        synth.change(t + 20'000, true, 1136);
        synth.change(t + 40'000, false, 1136);
        auto s = rendered(synth, sampleAt(t + 60'000));
        EXPECT_TRUE(silent(s, 0, sampleAt(t))) << stale;
        // 20 ms of 1000 Hz starting high: 19 rising edges, the first a whole
        // period after the start.
        EXPECT_EQ(risingEdges(s, sampleAt(t), sampleAt(t + 20'000)), 19) << stale;
        std::size_t firstEdge = sampleAt(t) + 1;
        while (!(s[firstEdge - 1] < 0 && s[firstEdge] >= 0)) ++firstEdge;
        EXPECT_NEAR(static_cast<double>(firstEdge - sampleAt(t)), kRate / 1000.15, 1.5) << stale;
        EXPECT_TRUE(silent(s, sampleAt(t + 40'000), s.size())) << stale;
    }
}

TEST(SpeakerSynth, OnlyTheFirstDivisorOfTheInstantReplacesTheStaleOne) {
    // A divisor loaded later than the opening, or a second one in the same
    // instant, takes its own slot as before.
    SpeakerSynth synth(kRate);
    synth.change(0, true, 404);
    synth.change(500, true, 1193);  // half a millisecond late
    EXPECT_EQ(synth.timelineEndMicros(), 1000u);
    synth.change(20'000, false, 1193);
    synth.change(30'000, true, 404);
    synth.change(30'000, true, 397);
    synth.change(30'000, true, 1136);
    EXPECT_EQ(synth.timelineEndMicros(), 31'000u);
}

TEST(SpeakerSynth, ShotsFasterThanTheirChirpsNeverFallBehind) {
    // A chirp every 20 ms of game time; each would take 41 ms on the timeline.
    SpeakerSynth synth(kRate);
    auto chirp = [&](std::uint64_t t) {
        synth.change(t, true, 404);
        for (int f = 3000; f > 1000; f -= 50)
            synth.change(t, true, static_cast<std::uint16_t>(1193280 / f));
        synth.change(t, false, 1136);
    };
    for (int i = 0; i < 100; ++i) chirp(100'000 + 20'000 * static_cast<std::uint64_t>(i));
    auto s = rendered(synth, sampleAt(2'200'000));
    // The last shot is heard when it is fired and ends 41 ms later, not
    // seconds after the game has moved on.
    const std::uint64_t last = 100'000 + 20'000 * 99;
    EXPECT_FALSE(silent(s, sampleAt(last), sampleAt(last) + 20));
    EXPECT_TRUE(silent(s, sampleAt(last + 42'000), s.size()));
    // Each shot starts high: its first millisecond is the 3000 Hz of a new chirp.
    EXPECT_NEAR(risingEdges(s, sampleAt(last + 1000), sampleAt(last + 11'000)), 28, 2);
}

TEST(SpeakerSynth, RepeatsAndChangesWhileOffTakeNoTime) {
    SpeakerSynth synth(kRate);
    synth.change(0, false, 1193);
    synth.change(0, false, 500);
    synth.change(0, true, 1193);
    synth.change(0, true, 1193);
    auto s = rendered(synth, 100);
    EXPECT_GT(s[0], 0);  // on from the first sample, not after two 1 ms slots
}

TEST(SpeakerSynth, ChangeForTimeAlreadyPlayedTakesEffectAtOnce) {
    // An audio thread may have played further than the game has got.
    SpeakerSynth synth(kRate);
    EXPECT_TRUE(silent(rendered(synth, 1000), 0, 1000));
    synth.change(1000, true, 1193);
    auto s = rendered(synth, kRate);
    EXPECT_GT(s[0], 0);
    EXPECT_NEAR(risingEdges(s, 0, s.size()), 1000, 1);
}

TEST(SpeakerSynth, RendersInPiecesAsInOneGo) {
    auto play = [](SpeakerSynth& synth) {
        synth.change(0, true, 1193);
        synth.change(3000, true, 700);
        synth.change(3000, true, 900);
        synth.change(9000, false, 900);
    };
    SpeakerSynth whole(kRate), pieces(kRate);
    play(whole);
    play(pieces);
    auto all = rendered(whole, 600);
    std::vector<std::int16_t> parts;
    for (std::size_t n : {1, 7, 100, 250, 242}) {
        auto p = rendered(pieces, n);
        parts.insert(parts.end(), p.begin(), p.end());
    }
    EXPECT_EQ(parts, all);
}

// Every sample is the mean of the square wave over its interval, rounded:
// the synth's shortcuts for samples without an edge must give exactly what
// that mean gives, for every tone the game port's timer can make.
TEST(SpeakerSynth, EverySampleIsTheRoundedMeanOfTheWave) {
    struct Tone {
        std::uint64_t micros;
        bool on;
        std::uint16_t divisor;
    };
    auto highUpTo = [](double x) {
        const double whole = std::floor(x);
        return whole * 0.5 + std::min(x - whole, 0.5);
    };
    for (int rate : {kRate, 48000, 22050}) {
        std::mt19937 random(static_cast<unsigned>(rate));
        std::vector<Tone> tones;
        std::uint64_t at = 0;
        const std::uint16_t edges[] = {0, 1, 2, 26, 27, 28, 54, 55, 1193, 65535};
        for (int i = 0; i < 3000; ++i) {
            at += 1000 + random() % 20000;  // apart enough that each sounds where it is put
            const auto divisor = i % 3 == 0 ? edges[random() % std::size(edges)]
                                            : static_cast<std::uint16_t>(random());
            tones.push_back({at, random() % 5 != 0, divisor});
        }
        SpeakerSynth synth(rate);
        for (const Tone& t : tones) synth.change(t.micros, t.on, t.divisor);
        const std::size_t frames = static_cast<std::size_t>((at + 5000) * rate / 1'000'000);
        std::vector<std::int16_t> got(frames);
        for (std::size_t done = 0; done < frames;) {  // in uneven pieces, as a device asks
            const std::size_t piece = std::min<std::size_t>(frames - done, 1 + random() % 5000);
            synth.render(got.data() + done, piece);
            done += piece;
        }

        bool on = false;
        std::uint16_t divisor = 0;
        double phase = 0.0;
        std::size_t next = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            while (next < tones.size() &&
                   tones[next].micros * static_cast<std::uint64_t>(rate) / 1'000'000 <= i) {
                const Tone& t = tones[next++];
                if (t.on == on && (!on || t.divisor == divisor)) continue;
                if (t.on && !on) phase = 0.0;
                on = t.on;
                divisor = t.divisor;
            }
            const double step =
                on ? 1193182.0 / (divisor == 0 ? 65536.0 : double(divisor)) / rate : 0.0;
            std::int16_t want = 0;
            if (on && step < 0.5) {
                const double mean = (highUpTo(phase + step) - highUpTo(phase)) / step;
                want = static_cast<std::int16_t>(std::lround(6000.0 * (2.0 * mean - 1.0)));
                phase += step;
                phase -= std::floor(phase);
            }
            ASSERT_EQ(got[i], want)
                << "sample " << i << " at " << rate << " Hz, divisor " << divisor;
        }
    }
}

}  // namespace
}  // namespace zarkon

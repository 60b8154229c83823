#include "platform/host_common/speaker_synth.h"

#include <algorithm>
#include <cmath>

namespace zarkon {
namespace {

constexpr double kTimerClockHz = 1193182.0;
constexpr double kAmplitude = 6000.0;

double frequencyOf(std::uint16_t divisor) {
    return kTimerClockHz / (divisor == 0 ? 65536.0 : static_cast<double>(divisor));
}

// How much of the phase interval [0, x) the square wave spends high.
double highPhaseUpTo(double x) {
    double whole = std::floor(x);
    return whole * 0.5 + std::min(x - whole, 0.5);
}

}  // namespace

SpeakerSynth::SpeakerSynth(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 44100) {}

void SpeakerSynth::change(std::uint64_t micros, bool on, std::uint16_t divisor) {
    std::lock_guard lock(mutex_);
    const bool openingIsLast = openingIsLast_;
    openingIsLast_ = false;
    if (on && placedOn_ && openingIsLast && micros == openedAtMicros_) {
        // The first divisor loaded in the very instant the gate opened: on
        // the PC the stale divisor before it sounds for microseconds,
        // so this one replaces it instead of taking a slot of its own.
        placedDivisor_ = divisor;
        if (!pending_.empty() && pending_.back().sample == openingSample_)
            pending_.back().divisor = divisor;
        else
            pending_.push_back({openingSample_, true, divisor});  // already playing
        return;
    }
    // While the gate is off the divisor is not heard, and a repeat of the
    // state in force changes nothing; neither may use up a tone's slot.
    if (on == placedOn_ && (!on || divisor == placedDivisor_)) return;

    std::uint64_t placed = micros;
    if (placedAny_ && on && !placedOn_ && lastPlacedMicros_ + kShortestToneMicros > micros) {
        // A new sound starts while the last one is still spread out ahead of
        // the game (shots fired faster than their chirps last): the rest of
        // the old one is cut, so that the sound never falls behind the game.
        const auto cut = micros * static_cast<std::uint64_t>(sampleRate_) / 1'000'000;
        while (!pending_.empty() && pending_.back().sample > cut) pending_.pop_back();
        pending_.push_back({cut, false, placedDivisor_});
    } else if (placedAny_) {
        placed = std::max(placed, lastPlacedMicros_ + kShortestToneMicros);
    }
    const bool wasOn = placedOn_;
    placedAny_ = true;
    lastPlacedMicros_ = placed;
    placedOn_ = on;
    placedDivisor_ = divisor;

    auto sample = placed * static_cast<std::uint64_t>(sampleRate_) / 1'000'000;
    pending_.push_back({sample, on, divisor});
    if (on && !wasOn) {
        openingIsLast_ = true;
        openedAtMicros_ = micros;
        openingSample_ = sample;
    }
}

std::uint64_t SpeakerSynth::timelineEndMicros() {
    std::lock_guard lock(mutex_);
    return placedAny_ ? lastPlacedMicros_ : 0;
}

void SpeakerSynth::apply(const Change& change) {
    // The timer restarts its square wave, output high, when the gate opens;
    // a new divisor while it sounds carries on from the phase reached.
    if (change.on && !on_) phase_ = 0.0;
    on_ = change.on;
    divisor_ = change.divisor;
}

void SpeakerSynth::render(std::int16_t* out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    std::size_t done = 0;
    while (done < frames) {
        // Changes placed at or before this sample are in force now, also
        // those that came late for a timeline that has run ahead.
        while (!pending_.empty() && pending_.front().sample <= renderedSamples_) {
            apply(pending_.front());
            pending_.pop_front();
        }
        // Up to the next change every sample is of one tone, or silence.
        std::size_t run = frames - done;
        if (!pending_.empty())
            run = static_cast<std::size_t>(
                std::min<std::uint64_t>(run, pending_.front().sample - renderedSamples_));
        renderTone(out + done, run);
        done += run;
        renderedSamples_ += run;
    }
}

void SpeakerSynth::renderTone(std::int16_t* out, std::size_t count) {
    const double step = on_ ? frequencyOf(divisor_) / sampleRate_ : 0.0;
    // Above half the sample rate the tone cannot be shown, and the
    // speaker's cone could not follow it either.
    if (!on_ || step >= 0.5) {
        std::fill(out, out + count, std::int16_t{0});
        return;
    }
    const auto high = static_cast<std::int16_t>(kAmplitude);
    for (std::size_t i = 0; i < count; ++i) {
        // The phase stays in 0..1 and a step is under half a period, so the
        // end of this sample's interval is under 1.5 periods on.
        const double end = phase_ + step;
        if (end <= 0.5) {
            // Wholly in the high half: the mean below is 1 within rounding
            // far under half a step of the output.
            out[i] = high;
        } else if (phase_ >= 0.5 && end <= 1.0) {
            out[i] = static_cast<std::int16_t>(-high);  // wholly low: the mean is exactly 0
        } else {
            // Each sample with an edge is the mean of the wave over its
            // interval, which keeps the edges from jittering by whole samples.
            const double mean = (highPhaseUpTo(end) - highPhaseUpTo(phase_)) / step;
            out[i] = static_cast<std::int16_t>(std::lround(kAmplitude * (2.0 * mean - 1.0)));
        }
        phase_ = end >= 1.0 ? end - 1.0 : end;
    }
}

}  // namespace zarkon

// The PC speaker as sound: a phase-continuous square wave at
// 1193182 / divisor Hz while the gate is on, placed on the audio timeline at
// emulated times. Every tone lasts at least 1 ms on that timeline, so a burst
// of tones written with no pause between them is heard as a sweep; a divisor
// loaded in the instant the gate opens is the sweep's first tone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

namespace zarkon {

// The shortest a tone may sound on the audio timeline. The game writes some
// sweeps with no time between the tones; spread out like this they are heard.
inline constexpr std::uint64_t kShortestToneMicros = 1000;

class SpeakerSynth {
public:
    explicit SpeakerSynth(int sampleRate = 44100);

    // The speaker state changed at emulated time `micros`.
    void change(std::uint64_t micros, bool on, std::uint16_t divisor);

    // Where the last change lands on the timeline: the sound ends there.
    std::uint64_t timelineEndMicros();

    // Renders the next `frames` mono samples of the timeline (sample 0 is
    // emulated time 0) into `out`.
    void render(std::int16_t* out, std::size_t frames);

    int sampleRate() const { return sampleRate_; }

private:
    struct Change {
        std::uint64_t sample;
        bool on;
        std::uint16_t divisor;
    };
    void apply(const Change& change);
    // `count` samples of the tone in force (no change among them).
    void renderTone(std::int16_t* out, std::size_t count);

    int sampleRate_;
    std::mutex mutex_;  // change() comes from the game, render() from an audio thread
    std::deque<Change> pending_;
    bool placedAny_ = false;
    std::uint64_t lastPlacedMicros_ = 0;
    bool placedOn_ = false;
    std::uint16_t placedDivisor_ = 0;
    // The gate opening, while nothing has been placed after it.
    bool openingIsLast_ = false;
    std::uint64_t openedAtMicros_ = 0;
    std::uint64_t openingSample_ = 0;
    std::uint64_t renderedSamples_ = 0;
    bool on_ = false;
    std::uint16_t divisor_ = 0;
    double phase_ = 0.0;  // 0..1 over one period; high in the first half
};

}  // namespace zarkon

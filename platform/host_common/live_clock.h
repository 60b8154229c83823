// Emulated time as real time: microseconds of the steady clock since the
// host started, less the stalls that were forgiven (see forgetLag).
// Read from the game's thread and the audio callback alike.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace zarkon {

class LiveClock {
public:
    // A game this far behind real time was stalled (a window drag, a
    // suspended computer) rather than slow; it resumes at its normal pace
    // instead of racing to catch up.
    static constexpr std::uint64_t kMaxLagMicros = 250'000;

    LiveClock();
    // Time starts again from 0, now. Only while nobody else reads the clock.
    void restart();

    std::int64_t epochSeconds() const { return epochSeconds_; }
    std::uint64_t micros() const;
    // Sleeps until micros() reaches `target` (returns at once if it has).
    void sleepUntil(std::uint64_t target) const;
    // Called when the game has reached emulated time `emulated`: if real time
    // is more than kMaxLagMicros ahead, it is set back to `emulated`.
    void forgetLag(std::uint64_t emulated);
    // The real time since micros() read `since` did not happen (a pause).
    void forgetSince(std::uint64_t since);
    // As if `micros` more real time had passed (a recording watched fast).
    void skipAhead(std::uint64_t micros);

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_;
    std::int64_t epochSeconds_;
    std::atomic<std::int64_t> forgottenMicros_{0};
};

}  // namespace zarkon

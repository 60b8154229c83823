/*
 * Counts microseconds since restart() on the steady clock and subtracts an offset of forgotten
 * time, which is how pauses and stalls vanish and how skipping ahead gains time. Readers and
 * adjusters share that offset through one relaxed atomic, which is enough because it guards no
 * other data. start_ is a plain field, so restart() may not run beside any of them.
 */
#include "platform/host_common/live_clock.h"

#include <thread>

namespace zarkon {

LiveClock::LiveClock() { restart(); }

void LiveClock::restart() {
    start_ = Clock::now();
    epochSeconds_ = std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    forgottenMicros_.store(0, std::memory_order_relaxed);
}

std::uint64_t LiveClock::micros() const {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count();
    const std::int64_t real = elapsed - forgottenMicros_.load(std::memory_order_relaxed);
    return real > 0 ? static_cast<std::uint64_t>(real) : 0;
}

void LiveClock::sleepUntil(std::uint64_t target) const {
    const auto at =
        start_ + std::chrono::microseconds(static_cast<std::int64_t>(target) +
                                           forgottenMicros_.load(std::memory_order_relaxed));
    std::this_thread::sleep_until(at);
}

void LiveClock::forgetLag(std::uint64_t emulated) {
    const std::uint64_t real = micros();
    // At 900,000 real against 500,000 emulated, the lag of 400,000 is over the limit; it joins the
    // offset and micros() reads about 500,000 again.
    if (real > emulated && real - emulated > kMaxLagMicros)
        forgottenMicros_.fetch_add(static_cast<std::int64_t>(real - emulated),
                                   std::memory_order_relaxed);
}

void LiveClock::forgetSince(std::uint64_t since) {
    const std::uint64_t real = micros();
    if (real > since)
        forgottenMicros_.fetch_add(static_cast<std::int64_t>(real - since),
                                   std::memory_order_relaxed);
}

void LiveClock::skipAhead(std::uint64_t micros) {
    forgottenMicros_.fetch_sub(static_cast<std::int64_t>(micros), std::memory_order_relaxed);
}

}  // namespace zarkon

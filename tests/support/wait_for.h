// Waiting for a state the test needs (a window, a file, a picture that has
// settled) instead of sleeping a fixed time and then looking: a busy computer
// gets all the time it needs, and only a deadline far past any honest wait
// makes the check fail.
#pragma once

#include <chrono>
#include <thread>

namespace zarkon::testing {

inline constexpr std::chrono::seconds kPatience{120};

// True as soon as `condition()` is; false once `longest` has passed without.
template <typename Condition>
bool waitFor(Condition condition, std::chrono::milliseconds longest = kPatience,
             std::chrono::milliseconds every = std::chrono::milliseconds(20)) {
    const auto until = std::chrono::steady_clock::now() + longest;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(every);
    }
    return true;
}

}  // namespace zarkon::testing

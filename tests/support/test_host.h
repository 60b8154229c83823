// A back end for unit tests: virtual time, input pushed by the test at given
// emulated times, and a record of what the PC showed and played.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "platform/pc/host.h"
#include "platform/pc/pc.h"

namespace zarkon::testing {

class TestHost : public Host {
public:
    std::int64_t epoch = 1'000'000'000;
    JoystickState stick{};
    std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>>
        displays;  // not kept by default
    bool keepDisplays = false;
    std::vector<std::uint8_t> lastVideo;
    std::vector<std::uint8_t> lastDac;
    struct Tone {
        std::uint64_t micros;
        bool on;
        std::uint16_t divisor;
    };
    std::vector<Tone> tones;
    // Scan codes due at an emulated time (microseconds).
    std::deque<std::pair<std::uint64_t, std::uint8_t>> input;
    // Ends the program (ProgramExit) at the first safe point at or after this time.
    std::uint64_t quitAtMicros = UINT64_MAX;

    void pushKeys(std::uint64_t atMicros, std::initializer_list<std::uint8_t> codes) {
        for (auto c : codes) input.emplace_back(atMicros, c);
    }

    std::int64_t epochSeconds() const override { return epoch; }
    // Called at each safe point before the input is taken: a test can step
    // into a running loop there (the game's own, not a copy of it).
    std::function<void(std::uint64_t)> atSafePoint;

    // Keys as the US keyboard types them: no characters of a layout.
    void takeInput(std::uint64_t now, std::vector<std::uint8_t>& codes,
                   std::vector<std::uint8_t>&) override {
        if (atSafePoint) atSafePoint(now);
        if (now >= quitAtMicros) throw ProgramExit{};
        while (!input.empty() && input.front().first <= now) {
            codes.push_back(input.front().second);
            input.pop_front();
        }
    }
    std::uint64_t nextInputMicros(std::uint64_t now) override {
        std::uint64_t next = input.empty() ? UINT64_MAX : input.front().first;
        if (quitAtMicros < next) next = quitAtMicros;
        return next > now ? next : now;
    }
    void advanceTo(std::uint64_t) override {}
    void present(std::uint64_t now, const std::uint8_t* video, const std::uint8_t* dac) override {
        lastVideo.assign(video, video + kVideoMemoryBytes);
        lastDac.assign(dac, dac + kDacBytes);
        if (keepDisplays) displays.emplace_back(now, lastVideo);
    }
    void speaker(std::uint64_t now, bool on, std::uint16_t divisor) override {
        tones.push_back({now, on, divisor});
    }
    JoystickState joystick(std::uint64_t) override { return stick; }
};

}  // namespace zarkon::testing

// The two speaker sweeps, played through PIT channel 2 and port 0x61.
#pragma once

#include <cstdint>

#include "platform/pc/pc.h"

namespace zarkon {

class Speaker {
public:
    // The timer clock the game uses (not the nominal 1193182 Hz).
    static constexpr std::uint32_t kTimerClock = 1193280;
    static std::uint16_t divisorFor(std::uint16_t frequency);

    explicit Speaker(Pc& pc);

    void playFireSound();      // falling chirp, 3000 Hz down to 1050 Hz, no pauses
    void playGetReadySound();  // rising sweep, 1000 Hz up to 2950 Hz, 20 ms a tone

private:
    void setTone(std::uint16_t frequency);
    Pc& pc_;
};

}  // namespace zarkon

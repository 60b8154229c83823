// The game port (0x201). A write starts the four one-shot timers; while a
// timer runs its axis bit reads 1. The timers here count reads rather than
// time, so a stick reading costs no emulated time, and the count grows with
// the stick's deflection to the right and downwards. Buttons read 0 while held.
#pragma once

#include <cstdint>

#include "platform/pc/host.h"

namespace zarkon {

class GamePort {
public:
    // Reads per timer for a stick at -1.0, 0.0 and +1.0 on an axis.
    static constexpr int kCountAtLeft = 40;
    static constexpr int kCountAtCentre = 300;
    static constexpr int kCountAtRight = 560;

    static std::uint16_t countFor(float deflection) {
        if (deflection < -1.0f) deflection = -1.0f;
        if (deflection > 1.0f) deflection = 1.0f;
        const float half = (kCountAtRight - kCountAtLeft) / 2.0f;
        return static_cast<std::uint16_t>(kCountAtCentre + deflection * half + 0.5f);
    }

    void startTimers(const JoystickState& stick) {
        stick_ = stick;
        xRemaining_ = countFor(stick.x);
        yRemaining_ = countFor(stick.y);
    }

    std::uint8_t read() {
        if (!stick_.connected) return 0xFF;  // no stick: timers never end, no button
        std::uint8_t value = 0xFC;           // second stick absent: its bits stay high
        if (xRemaining_ > 0) {
            value |= 0x01;
            --xRemaining_;
        }
        if (yRemaining_ > 0) {
            value |= 0x02;
            --yRemaining_;
        }
        if (stick_.button1) value &= static_cast<std::uint8_t>(~0x10);
        if (stick_.button2) value &= static_cast<std::uint8_t>(~0x20);
        return value;
    }

    // Buttons follow the stick between timer starts.
    void updateButtons(const JoystickState& stick) {
        stick_.connected = stick.connected;
        stick_.button1 = stick.button1;
        stick_.button2 = stick.button2;
    }

private:
    JoystickState stick_{};
    std::uint16_t xRemaining_ = 0;
    std::uint16_t yRemaining_ = 0;
};

}  // namespace zarkon

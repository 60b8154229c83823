// A browser gamepad (the Gamepad API's axes and buttons) as a stick reading.
// With the "standard" layout the left stick, the d-pad (buttons 12-15) and
// the bottom and right face buttons (0 fire, 1 jump) are used; any other pad
// gives its first two axes and first two buttons.
#pragma once

#include <vector>

#include "platform/host_common/stick_reading.h"

namespace zarkon {

struct GamepadSnapshot {
    bool standardLayout = false;
    std::vector<double> axes;   // -1.0..1.0
    std::vector<bool> buttons;  // pressed
};

StickReading readingFromGamepad(const GamepadSnapshot& pad);

}  // namespace zarkon

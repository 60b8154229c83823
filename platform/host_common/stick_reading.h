// What a game controller or joystick reads as, before it becomes the stick
// on the game port: one stick, a d-pad, two buttons. Every back end with
// sticks (window, browser) turns its devices into this reading, so the stick
// behaves the same in all of them.
#pragma once

#include <cstdint>

#include "platform/pc/host.h"

namespace zarkon {

struct StickReading {
    std::int16_t x = 0, y = 0;                                   // axis values, -32768..32767
    bool up = false, down = false, left = false, right = false;  // d-pad or hat
    bool button1 = false, button2 = false;                       // a game controller's A and B
    // The rest of a game controller, for the pad as keys (pad_keys.h).
    bool buttonX = false, buttonY = false, start = false, back = false;
    bool shoulderLeft = false, shoulderRight = false;
};

// The d-pad, when pressed, takes the stick to the end of that axis.
JoystickState stickFromReading(const StickReading& reading);

}  // namespace zarkon

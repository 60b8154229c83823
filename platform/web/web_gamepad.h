// The first gamepad the browser knows of as the stick on the game port.
// Browsers list a pad only after one of its buttons was pressed.
#pragma once

#include "platform/pc/host.h"

namespace zarkon {

class WebGamepad {
public:
    // Reads the pads again; cheap enough to call at every stick reading.
    JoystickState read();
};

}  // namespace zarkon

// The first gamepad the browser knows of as the stick on the game port.
// Browsers list a pad only after one of its buttons was pressed.
#pragma once

#include <optional>

#include "platform/host_common/stick_reading.h"
#include "platform/pc/host.h"

namespace zarkon {

class WebGamepad {
public:
    // Reads the pads again; cheap enough to call at every stick reading.
    JoystickState read();
    // The whole first pad, or nothing when there is none.
    std::optional<StickReading> reading();
};

}  // namespace zarkon

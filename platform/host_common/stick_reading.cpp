/*
 * Scales both axes to -1..1, then lets the d-pad override them.
 */
#include "platform/host_common/stick_reading.h"

#include <algorithm>

namespace zarkon {

namespace {

float axisValue(std::int16_t v) {
    // Without the clamp, -32768 would come out just below -1.
    return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

JoystickState stickFromReading(const StickReading& r) {
    JoystickState s;
    s.connected = true;
    s.x = axisValue(r.x);
    s.y = axisValue(r.y);
    // Opposite directions pressed together cancel out and leave the axis value.
    if (r.left != r.right) s.x = r.left ? -1.0f : 1.0f;
    if (r.up != r.down) s.y = r.up ? -1.0f : 1.0f;
    s.button1 = r.button1;
    s.button2 = r.button2;
    return s;
}

}  // namespace zarkon

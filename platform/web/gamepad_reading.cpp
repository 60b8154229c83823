/*
 * Turns a pad snapshot into a stick reading, looking axes and buttons up by index; an absent one
 * reads as centred or released.
 */
#include "platform/web/gamepad_reading.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zarkon {
namespace {

std::int16_t axisCounts(const std::vector<double>& axes, std::size_t i) {
    // NaN would pass through the clamp and give lround no valid result.
    if (i >= axes.size() || !std::isfinite(axes[i])) return 0;
    // Clamping first keeps the cast in range: -1.0 gives -32767, 0.5 gives 16384.
    return static_cast<std::int16_t>(std::lround(std::clamp(axes[i], -1.0, 1.0) * 32767.0));
}

bool pressed(const std::vector<bool>& buttons, std::size_t i) {
    return i < buttons.size() && buttons[i];
}

}  // namespace

StickReading readingFromGamepad(const GamepadSnapshot& pad) {
    StickReading r;
    r.x = axisCounts(pad.axes, 0);
    r.y = axisCounts(pad.axes, 1);
    r.button1 = pressed(pad.buttons, 0);
    r.button2 = pressed(pad.buttons, 1);
    // Other layouts give these indices no fixed meaning, so the fields keep their defaults.
    if (pad.standardLayout) {
        r.up = pressed(pad.buttons, 12);
        r.down = pressed(pad.buttons, 13);
        r.left = pressed(pad.buttons, 14);
        r.right = pressed(pad.buttons, 15);
        r.buttonX = pressed(pad.buttons, 2);
        r.buttonY = pressed(pad.buttons, 3);
        r.shoulderLeft = pressed(pad.buttons, 4);
        r.shoulderRight = pressed(pad.buttons, 5);
        r.back = pressed(pad.buttons, 8);
        r.start = pressed(pad.buttons, 9);
    }
    return r;
}

}  // namespace zarkon

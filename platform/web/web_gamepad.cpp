/*
 * Samples the browser's pads and converts the first connected one through a snapshot; without one,
 * reading() is empty and read() gives a default JoystickState.
 */
#include "platform/web/web_gamepad.h"

#include <emscripten/html5.h>

#include <cstring>

#include "platform/web/gamepad_reading.h"

namespace zarkon {

JoystickState WebGamepad::read() {
    const auto r = reading();
    return r ? stickFromReading(*r) : JoystickState{};
}

std::optional<StickReading> WebGamepad::reading() {
    // The calls below report from this sample, so it must come first.
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return std::nullopt;
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent pad;
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected)
            continue;
        GamepadSnapshot snapshot;
        snapshot.standardLayout = std::strcmp(pad.mapping, "standard") == 0;
        // The event's arrays have a fixed size; only the counted entries belong to this pad.
        snapshot.axes.assign(pad.axis, pad.axis + pad.numAxes);
        snapshot.buttons.assign(pad.digitalButton, pad.digitalButton + pad.numButtons);
        return readingFromGamepad(snapshot);
    }
    return std::nullopt;
}

}  // namespace zarkon

#include "input/joystick.h"

#include <array>
#include <string_view>

#include "input/key_codes.h"

namespace zarkon {

namespace {

constexpr std::uint16_t kGamePort = 0x201;

// The bottom strip of the menu screen, where the prompts go.
constexpr std::int16_t kPromptStripY = 180, kPromptStripHeight = 20;

// The game did all of this in 16-bit ints: every step wraps to 16 bits and
// the division truncates toward zero.
std::int16_t halfwayFrom(std::int16_t centre, std::int16_t extreme) {
    const auto span = static_cast<std::int16_t>(extreme - centre);
    return static_cast<std::int16_t>(centre + static_cast<std::int16_t>(span / 2));
}

std::int16_t halfwayBack(std::int16_t centre, std::int16_t extreme) {
    const auto span = static_cast<std::int16_t>(centre - extreme);
    return static_cast<std::int16_t>(centre - static_cast<std::int16_t>(span / 2));
}

}  // namespace

Joystick::Joystick(Pc& pc, KeyboardHandler& keyboard, FrameBufferKit& kit, TextRenderer& text)
    : pc_(pc), keyboard_(keyboard), kit_(kit), text_(text) {}

std::uint16_t Joystick::readJoystickAxis(std::uint8_t mask) {
    // No interrupt handler may lengthen the count.
    pc_.disableInterrupts();
    pc_.out(kGamePort, 0);
    std::uint16_t counter = 0;
    std::uint8_t port = 0;
    do {
        port = pc_.in(kGamePort);
        --counter;
    } while ((port & mask) != 0 && counter != 0);
    pc_.enableInterrupts();
    return static_cast<std::uint16_t>(0 - counter);
}

std::uint8_t Joystick::readJoystickButton(std::uint8_t mask) {
    pc_.out(kGamePort, 0);
    return static_cast<std::uint8_t>(~pc_.in(kGamePort)&mask);
}

bool Joystick::escapeWaiting() {
    while (pc_.kbhit())
        if (readKeyCode(pc_) == kKeyEscape) return true;
    return false;
}

bool Joystick::sampleJoystickPosition(StickPosition position) {
    // Without a way out here, a missing stick would hold the player at the
    // first prompt for ever, so Escape leaves the calibration.
    while (readJoystickButton(kButton1) == 0) {
        if (escapeWaiting()) return false;
    }

    const auto x = static_cast<std::int16_t>(readJoystickAxis(kAxisX));
    const auto y = static_cast<std::int16_t>(readJoystickAxis(kAxisY));
    switch (position) {
        case StickPosition::centre:
            readings.cX = x;
            readings.cY = y;
            break;
        case StickPosition::upperLeft:
            readings.ulX = x;
            readings.ulY = y;
            break;
        case StickPosition::lowerRight:
            readings.lrX = x;
            readings.lrY = y;
            break;
    }

    // One press, one sample: the next prompt waits for a new press.
    while (readJoystickButton(kButton1) != 0) {
    }
    return true;
}

bool Joystick::calibrateJoystick() {
    for (const CalibrationStep& step : kCalibrationSteps) {
        kit_.fillRect(0, kPromptStripY, kScreenWidth, kPromptStripHeight, 0);
        text_.setTextPosition(step.x, step.y);
        text_.drawText(step.prompt);
        kit_.flipToScreen();
        if (!sampleJoystickPosition(step.position)) return false;
    }
    thresholds = thresholdsFrom(readings);
    return true;
}

JoystickThresholds Joystick::thresholdsFrom(const CalibrationReadings& r) {
    JoystickThresholds t;
    t.right = halfwayFrom(r.cX, r.lrX);
    t.left = halfwayBack(r.cX, r.ulX);
    t.up = halfwayBack(r.cY, r.ulY);
    t.down = halfwayFrom(r.cY, r.lrY);
    return t;
}

void Joystick::pollJoystick() {
    auto& flags = keyboard_.keyFlags;
    for (Action a : {kUp, kDown, kLeft, kRight, kFire, kJump}) flags[a] = 0;

    // Each threshold gets its own timing of the axis.
    if (static_cast<std::int16_t>(readJoystickAxis(kAxisX)) < thresholds.left) flags[kLeft] = 1;
    if (static_cast<std::int16_t>(readJoystickAxis(kAxisX)) > thresholds.right) flags[kRight] = 1;
    if (static_cast<std::int16_t>(readJoystickAxis(kAxisY)) < thresholds.up) flags[kUp] = 1;
    if (static_cast<std::int16_t>(readJoystickAxis(kAxisY)) > thresholds.down) flags[kDown] = 1;
    if (readJoystickButton(kButton1) != 0) flags[kFire] = 1;
    if (readJoystickButton(kButton2) != 0) flags[kJump] = 1;
}

}  // namespace zarkon

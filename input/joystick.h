// The analogue joystick on the game port (0x201), used as a digital device:
// a three-position calibration gives two thresholds per axis, and once per
// frame the stick and its two buttons set the ActionFlags.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "gfx/frame_buffer_kit.h"
#include "gfx/text_renderer.h"
#include "input/keyboard_handler.h"
#include "platform/pc/pc.h"

namespace zarkon {

struct JoystickThresholds {
    std::int16_t left = 0;
    std::int16_t right = 0;
    std::int16_t up = 0;
    std::int16_t down = 0;
};

struct CalibrationReadings {
    std::int16_t cX = 0, cY = 0;    // centre
    std::int16_t ulX = 0, ulY = 0;  // upper left
    std::int16_t lrX = 0, lrY = 0;  // lower right
};

enum class StickPosition { centre, upperLeft, lowerRight };

// The calibration's three steps and their prompts, at their baselines in
// the menu's bottom strip (session/screen_texts.h lists them with the rest).
struct CalibrationStep {
    StickPosition position;
    std::string_view prompt;
    std::int16_t x, y;
};

inline constexpr std::array<CalibrationStep, 3> kCalibrationSteps = {{
    {StickPosition::centre, "Place joystick in the center. Press fire button.", 20, 190},
    {StickPosition::upperLeft, "Place joystick in the upper left. Press fire button.", 5, 190},
    {StickPosition::lowerRight, "Place joystick in the lower right. Press fire button.", 5, 190},
}};

class Joystick {
public:
    static constexpr std::uint8_t kAxisX = 1;
    static constexpr std::uint8_t kAxisY = 2;
    static constexpr std::uint8_t kButton1 = 16;
    static constexpr std::uint8_t kButton2 = 32;

    Joystick(Pc& pc, KeyboardHandler& keyboard, FrameBufferKit& kit, TextRenderer& text);

    std::uint16_t readJoystickAxis(std::uint8_t mask);
    std::uint8_t readJoystickButton(std::uint8_t mask);
    // False when the player pressed Escape instead of the fire button.
    bool sampleJoystickPosition(StickPosition position);
    // False when the player left a prompt with Escape: no game is started.
    bool calibrateJoystick();
    void pollJoystick();

    static JoystickThresholds thresholdsFrom(const CalibrationReadings& r);

    CalibrationReadings readings;
    JoystickThresholds thresholds;

private:
    // Reads and drops waiting keys; true when one of them was Escape.
    bool escapeWaiting();

    Pc& pc_;
    KeyboardHandler& keyboard_;
    FrameBufferKit& kit_;
    TextRenderer& text_;
};

}  // namespace zarkon

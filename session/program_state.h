// The few values that pass between the program flow, the menu and a game.
#pragma once

#include <cstdint>

namespace zarkon {

struct ProgramState {
    std::int16_t inputDevice = 0;  // 1 joystick, anything else keyboard
    float frameDelay = 0.0f;       // milliseconds waited after every frame
    float savedFrameDelay = 0.0f;  // frameDelay when the game started
    std::int16_t menuItem = 1;     // 1..5
    bool programRunning = true;
    bool menuRunning = true;
    bool gameRunning = true;
};

}  // namespace zarkon

// The game's keyboard interrupt handler: watches the raw scan codes of seven
// keys and keeps one "held" byte per key. The first six are the game's
// ActionFlags. Every other code goes on to the previous (BIOS) handler.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/pc.h"

namespace zarkon {

// Index of each action in keyFlags.
enum Action : int { kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kFire = 4, kJump = 5, kAlt = 6 };

class KeyboardHandler {
public:
    // (make, break) per key, in keyFlags order: Up, Down, Left, Right, Space, Ctrl, Alt.
    static constexpr std::array<std::uint8_t, 14> keyScanCodes = {
        0x48, 0xC8, 0x50, 0xD0, 0x4B, 0xCB, 0x4D, 0xCD, 0x39, 0xB9, 0x1D, 0x9D, 0x38, 0xB8};

    explicit KeyboardHandler(Pc& pc);

    void installKeyboardHandler();
    void removeKeyboardHandler();
    bool installed() const { return installed_; }

    // Written by the handler (and by pollJoystick), read by the frame loop.
    std::array<std::uint8_t, 7> keyFlags{};
    bool action(Action a) const { return keyFlags[a] != 0; }

private:
    void keyboardHandler();

    Pc& pc_;
    bool installed_ = false;
    bool numLockWasOn_ = false;
    Pc::InterruptHandler savedKeyboard_;
    Pc::InterruptHandler savedCtrlBreak_;
    Pc::InterruptHandler savedCtrlC_;
};

}  // namespace zarkon

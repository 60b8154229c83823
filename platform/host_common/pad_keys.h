// A game controller as keys, while the game does not read it as its
// joystick. The back end tells which use is in force from what the program
// does with the PC: a program that read the game port lately reads the pad as
// its stick; a program that has put its own handler on the keyboard
// interrupt is in play and reads keys as they go up and down; otherwise it
// reads keys as the menus do, through the BIOS.
//
//                 menus            play (KEYBOARD)   stick (JOYSTICK)
//   d-pad, stick  cursor keys      cursor keys       the joystick
//   A             Enter            fire (Space)      the joystick's fire
//   B             Escape           jump (Ctrl)       the joystick's jump
//   Start         Enter            Enter             Enter
//   Back          Escape           Escape            Escape
//   LB, RB        F9, F10          -                 -
//   Y             letters          -                 -
//
// Y in the menus opens the letters, for initials: up and down (or left and
// right) choose a letter or digit, A types it, B or Y closes them. The back
// end shows the letter chosen (letter()).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/host_common/key_table.h"
#include "platform/host_common/stick_reading.h"

namespace zarkon {

enum class PadUse { menus, play, stick };

// How long after its last look at the game port a program still counts as
// reading the stick: the game polls it every frame, and a frame is far
// shorter; the menus never look.
inline constexpr std::uint64_t kStickReadLatelyMicros = 500'000;

PadUse padUse(bool stickReadLately, bool keyboardHooked);

class PadKeys {
public:
    // The pad's reading now (nothing when no pad is attached) under `use`:
    // appends the scan codes of the keys that went down and up.
    void update(const std::optional<StickReading>& reading, PadUse use,
                std::vector<std::uint8_t>& out);
    // Breaks for every key the pad holds down.
    void releaseAll(std::vector<std::uint8_t>& out);

    // The letter the letters would type, while they are open.
    std::optional<char> letter() const;
    // While the PC is paused: true when a button or direction went down.
    // Whatever is held then presses nothing until it is let go.
    bool holdWhilePaused(const std::optional<StickReading>& reading);

private:
    StickReading withStick(const std::optional<StickReading>& reading);
    void setHeld(const std::vector<Set1Key>& wanted, std::vector<std::uint8_t>& out);
    void typeLetter(std::vector<std::uint8_t>& out) const;

    std::vector<Set1Key> held_;
    StickReading last_{};
    bool stickUp_ = false, stickDown_ = false, stickLeft_ = false, stickRight_ = false;
    bool lettersOpen_ = false;
    int letter_ = 0;  // into A..Z, 0..9
    // Buttons held when the use changed: they press nothing until let go,
    // so that the A that started a game does not fire as well.
    StickReading spent_{};
    std::optional<PadUse> lastUse_;
};

}  // namespace zarkon

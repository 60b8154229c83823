// The keys of the PC keyboard and the set-1 scan codes the keyboard
// controller sent for them, the grey keys of the enhanced keyboard behind
// their 0xE0 prefix. Each key is named by its position, as the browser's
// KeyboardEvent.code names it ("KeyA", "ArrowUp", "NumpadEnter"); every back
// end maps its own key names onto these, so the codes are written down once.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zarkon {

inline constexpr std::uint8_t kExtendedPrefix = 0xE0;
inline constexpr std::uint8_t kBreakBit = 0x80;

struct Set1Key {
    std::uint8_t make = 0;  // make code; the break code is make | 0x80
    bool extended = false;  // a grey key: each code is preceded by 0xE0

    friend bool operator==(const Set1Key&, const Set1Key&) = default;
};

struct PcKey {
    std::string_view name;
    Set1Key set1;
};

// Print Screen and Pause send odd multi-byte sequences that the game never
// needed, and the Windows keys came after it; they are left out.
inline constexpr PcKey kPcKeys[] = {
    // main block, top row
    {"Escape", {0x01}},
    {"Digit1", {0x02}},
    {"Digit2", {0x03}},
    {"Digit3", {0x04}},
    {"Digit4", {0x05}},
    {"Digit5", {0x06}},
    {"Digit6", {0x07}},
    {"Digit7", {0x08}},
    {"Digit8", {0x09}},
    {"Digit9", {0x0A}},
    {"Digit0", {0x0B}},
    {"Minus", {0x0C}},
    {"Equal", {0x0D}},
    {"Backspace", {0x0E}},
    {"Tab", {0x0F}},
    {"KeyQ", {0x10}},
    {"KeyW", {0x11}},
    {"KeyE", {0x12}},
    {"KeyR", {0x13}},
    {"KeyT", {0x14}},
    {"KeyY", {0x15}},
    {"KeyU", {0x16}},
    {"KeyI", {0x17}},
    {"KeyO", {0x18}},
    {"KeyP", {0x19}},
    {"BracketLeft", {0x1A}},
    {"BracketRight", {0x1B}},
    {"Enter", {0x1C}},
    {"ControlLeft", {0x1D}},
    {"KeyA", {0x1E}},
    {"KeyS", {0x1F}},
    {"KeyD", {0x20}},
    {"KeyF", {0x21}},
    {"KeyG", {0x22}},
    {"KeyH", {0x23}},
    {"KeyJ", {0x24}},
    {"KeyK", {0x25}},
    {"KeyL", {0x26}},
    {"Semicolon", {0x27}},
    {"Quote", {0x28}},
    {"Backquote", {0x29}},
    {"ShiftLeft", {0x2A}},
    {"Backslash", {0x2B}},  // also the key left of Enter on ISO keyboards
    {"KeyZ", {0x2C}},
    {"KeyX", {0x2D}},
    {"KeyC", {0x2E}},
    {"KeyV", {0x2F}},
    {"KeyB", {0x30}},
    {"KeyN", {0x31}},
    {"KeyM", {0x32}},
    {"Comma", {0x33}},
    {"Period", {0x34}},
    {"Slash", {0x35}},
    {"ShiftRight", {0x36}},
    {"NumpadMultiply", {0x37}},
    {"AltLeft", {0x38}},
    {"Space", {0x39}},
    {"CapsLock", {0x3A}},
    {"F1", {0x3B}},
    {"F2", {0x3C}},
    {"F3", {0x3D}},
    {"F4", {0x3E}},
    {"F5", {0x3F}},
    {"F6", {0x40}},
    {"F7", {0x41}},
    {"F8", {0x42}},
    {"F9", {0x43}},
    {"F10", {0x44}},
    {"NumLock", {0x45}},
    {"ScrollLock", {0x46}},
    // numeric keypad: the arrows of the original keyboard
    {"Numpad7", {0x47}},
    {"Numpad8", {0x48}},
    {"Numpad9", {0x49}},
    {"NumpadSubtract", {0x4A}},
    {"Numpad4", {0x4B}},
    {"Numpad5", {0x4C}},
    {"Numpad6", {0x4D}},
    {"NumpadAdd", {0x4E}},
    {"Numpad1", {0x4F}},
    {"Numpad2", {0x50}},
    {"Numpad3", {0x51}},
    {"Numpad0", {0x52}},
    {"NumpadDecimal", {0x53}},
    {"IntlBackslash", {0x56}},
    {"F11", {0x57}},
    {"F12", {0x58}},
    // grey keys of the enhanced keyboard: 0xE0, then the code of their keypad twin
    {"NumpadEnter", {0x1C, true}},
    {"ControlRight", {0x1D, true}},
    {"NumpadDivide", {0x35, true}},
    {"AltRight", {0x38, true}},
    {"Home", {0x47, true}},
    {"ArrowUp", {0x48, true}},
    {"PageUp", {0x49, true}},
    {"ArrowLeft", {0x4B, true}},
    {"ArrowRight", {0x4D, true}},
    {"End", {0x4F, true}},
    {"ArrowDown", {0x50, true}},
    {"PageDown", {0x51, true}},
    {"Insert", {0x52, true}},
    {"Delete", {0x53, true}},
};

// The key of that name (exactly as in the table), or nothing for a key the
// PC keyboard lacks. Usable at compile time, so that a back end can build
// its own lookup from its key names.
constexpr std::optional<Set1Key> pcKey(std::string_view name) {
    for (const PcKey& key : kPcKeys)
        if (key.name == name) return key.set1;
    return std::nullopt;
}

// Append the bytes the keyboard sends when the key goes down (make) or up
// (break).
void appendMake(Set1Key key, std::vector<std::uint8_t>& out);
void appendBreak(Set1Key key, std::vector<std::uint8_t>& out);
void appendScanCodes(Set1Key key, bool release, std::vector<std::uint8_t>& out);

}  // namespace zarkon

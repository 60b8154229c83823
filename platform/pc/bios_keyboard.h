// The BIOS keyboard handler, the first handler on vector 9: turns set-1 scan
// codes into key words (scan code << 8 | character) in the 16-entry BIOS
// buffer, keeps the shift states in the flags byte at 0040:0017 and handles
// the 0xE0 prefix of the grey keys.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace zarkon {

class Pc;

class BiosKeyboard {
public:
    static constexpr std::size_t kBufferSize = 16;

    // Flag bits of 0040:0017.
    static constexpr std::uint8_t kRightShift = 0x01;
    static constexpr std::uint8_t kLeftShift = 0x02;
    static constexpr std::uint8_t kCtrl = 0x04;
    static constexpr std::uint8_t kAlt = 0x08;
    static constexpr std::uint8_t kScrollLock = 0x10;
    static constexpr std::uint8_t kNumLock = 0x20;
    static constexpr std::uint8_t kCapsLock = 0x40;

    explicit BiosKeyboard(Pc& pc);

    // The interrupt routine: reads port 0x60, acknowledges, sends the EOI.
    void interrupt();

    // The key word a scan code gives under the given flags, if any. A
    // character of the player's layout (0: none) replaces the US one for the
    // keys that type characters, unless Ctrl or Alt is held.
    static std::optional<std::uint16_t> translate(std::uint8_t scanCode, bool extended,
                                                  std::uint8_t flags,
                                                  std::uint8_t layoutCharacter = 0);

    bool empty() const { return count_ == 0; }
    std::uint16_t pop();
    std::uint8_t& flags() { return flags_; }

private:
    void push(std::uint16_t word);

    Pc& pc_;
    std::array<std::uint16_t, kBufferSize> buffer_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    std::uint8_t flags_ = kNumLock;  // the BIOS switches Num Lock on at boot
    bool prefixE0_ = false;
    bool numLockHeld_ = false;
    bool capsLockHeld_ = false;
    bool scrollLockHeld_ = false;
    std::uint8_t altEntry_ = 0;  // the code typed so far with Alt and the keypad
};

}  // namespace zarkon

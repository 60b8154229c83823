// Keys as a script names them and as the keyboard sends them: set-1 scan
// codes, the grey keys with their 0xE0 prefix.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zarkon {

inline constexpr std::uint8_t kExtendedPrefix = 0xE0;
inline constexpr std::uint8_t kBreakBit = 0x80;
inline constexpr std::uint8_t kLeftShiftCode = 0x2A;

struct KeyCode {
    std::uint8_t make = 0;  // set-1 make code; the break code is make | 0x80
    bool extended = false;  // a grey key: each code is preceded by 0xE0

    friend bool operator==(const KeyCode&, const KeyCode&) = default;
};

// `Up`, `Enter`, `F10`, a letter or a digit, ... in any case; nothing for an
// unknown name.
std::optional<KeyCode> keyByName(std::string_view name);

// The key that types `c` on a US keyboard and whether Shift must be held for
// it; nothing for a character no key types.
struct TypedCharacter {
    KeyCode key;
    bool shifted = false;
};
std::optional<TypedCharacter> keyForCharacter(char c);

// Appends what the keyboard sends when `key` goes down (make) or up (break).
void appendScanCodes(KeyCode key, bool release, std::vector<std::uint8_t>& out);

}  // namespace zarkon

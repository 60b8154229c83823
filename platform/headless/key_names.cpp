/*
 * Finds a key's set-1 scan code by its name in a script or by the character it types, and puts
 * that code into the bytes a keyboard sends. Both lookups search constant tables in order and
 * return a KeyCode, which appendScanCodes() takes for the press and again for the release. The
 * tables hold make codes only; the break bit and the prefix are added when the bytes are written.
 */
#include "platform/headless/key_names.h"

#include <array>
#include <cctype>

namespace zarkon {
namespace {

struct NamedKey {
    std::string_view name;
    std::uint8_t make;
    // Tells the grey arrows from the keypad: 0x48 with the prefix is Up, without it the keypad's
    // 8.
    bool extended;
};

// Keys that type no character. The arrows are the grey ones beside the
// keypad, which send the keypad's codes behind an 0xE0 prefix.
constexpr std::array<NamedKey, 25> kNamedKeys{{
    {"Up", 0x48, true},
    {"Down", 0x50, true},
    {"Left", 0x4B, true},
    {"Right", 0x4D, true},
    {"Space", 0x39, false},
    {"Ctrl", 0x1D, false},
    {"Alt", 0x38, false},
    {"Shift", kLeftShiftCode, false},
    {"Enter", 0x1C, false},
    {"Escape", 0x01, false},
    {"Backspace", 0x0E, false},
    {"Tab", 0x0F, false},
    {"F1", 0x3B, false},
    {"F2", 0x3C, false},
    {"F3", 0x3D, false},
    {"F4", 0x3E, false},
    {"F5", 0x3F, false},
    {"F6", 0x40, false},
    {"F7", 0x41, false},
    {"F8", 0x42, false},
    {"F9", 0x43, false},
    {"F10", 0x44, false},
    {"F11", 0x57, false},
    {"F12", 0x58, false},
    {"NumLock", 0x45, false},
}};

// There is no prefix flag because none of these keys has a prefix; the lookups fill in false.
struct CharacterKey {
    char plain;
    char shifted;  // 0: the key has no shifted character worth typing
    std::uint8_t make;
};

// The US keyboard, row by row, in set-1 codes.
constexpr std::array<CharacterKey, 48> kCharacterKeys{{
    {'`', '~', 0x29},  {'1', '!', 0x02},  {'2', '@', 0x03},  {'3', '#', 0x04},
    {'4', '$', 0x05},  {'5', '%', 0x06},  {'6', '^', 0x07},  {'7', '&', 0x08},
    {'8', '*', 0x09},  {'9', '(', 0x0A},  {'0', ')', 0x0B},  {'-', '_', 0x0C},
    {'=', '+', 0x0D},

    {'q', 'Q', 0x10},  {'w', 'W', 0x11},  {'e', 'E', 0x12},  {'r', 'R', 0x13},
    {'t', 'T', 0x14},  {'y', 'Y', 0x15},  {'u', 'U', 0x16},  {'i', 'I', 0x17},
    {'o', 'O', 0x18},  {'p', 'P', 0x19},  {'[', '{', 0x1A},  {']', '}', 0x1B},
    {'\\', '|', 0x2B},

    {'a', 'A', 0x1E},  {'s', 'S', 0x1F},  {'d', 'D', 0x20},  {'f', 'F', 0x21},
    {'g', 'G', 0x22},  {'h', 'H', 0x23},  {'j', 'J', 0x24},  {'k', 'K', 0x25},
    {'l', 'L', 0x26},  {';', ':', 0x27},  {'\'', '"', 0x28},

    {'z', 'Z', 0x2C},  {'x', 'X', 0x2D},  {'c', 'C', 0x2E},  {'v', 'V', 0x2F},
    {'b', 'B', 0x30},  {'n', 'N', 0x31},  {'m', 'M', 0x32},  {',', '<', 0x33},
    {'.', '>', 0x34},  {'/', '?', 0x35},

    {' ', 0, 0x39},
}};

// The casts keep tolower() within its range when char is signed and the byte is above 0x7F.
bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::optional<KeyCode> keyByName(std::string_view name) {
    for (const auto& key : kNamedKeys) {
        if (sameNameIgnoringCase(name, key.name)) return KeyCode{key.make, key.extended};
    }
    // "q" and "Q" both give 0x10; whether Shift is held is left to the caller.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        char plain = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        for (const auto& key : kCharacterKeys) {
            if (key.plain == plain) return KeyCode{key.make, false};
        }
    }
    return std::nullopt;
}

std::optional<TypedCharacter> keyForCharacter(char c) {
    // Zero marks a missing shifted character in the table; without this line it would match the
    // space key.
    if (c == 0) return std::nullopt;
    for (const auto& key : kCharacterKeys) {
        if (key.plain == c) return TypedCharacter{{key.make, false}, false};
        if (key.shifted == c) return TypedCharacter{{key.make, false}, true};
    }
    return std::nullopt;
}

// Releasing Up appends 0xE0 0xC8: the prefix goes before the break code as well, and 0x48 | 0x80
// is 0xC8. What `out` already holds stays.
void appendScanCodes(KeyCode key, bool release, std::vector<std::uint8_t>& out) {
    if (key.extended) out.push_back(kExtendedPrefix);
    out.push_back(release ? static_cast<std::uint8_t>(key.make | kBreakBit) : key.make);
}

}  // namespace zarkon

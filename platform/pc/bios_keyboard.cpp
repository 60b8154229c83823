#include "platform/pc/bios_keyboard.h"

#include "platform/pc/pc.h"

namespace zarkon {
namespace {

// Characters of the main keys, by set-1 scan code: plain, with Shift, with
// Ctrl. 0 means the combination gives no character.
struct KeyChars {
    std::uint8_t plain;
    std::uint8_t shifted;
    std::uint8_t ctrl;
};

// clang-format off
constexpr std::array<KeyChars, 0x3A> kMainKeys = {{
    {0, 0, 0},           // 0x00
    {27, 27, 27},        // 0x01 Escape
    {'1', '!', 0},       {'2', '@', 0},   {'3', '#', 0},  {'4', '$', 0},
    {'5', '%', 0},       {'6', '^', 30},  {'7', '&', 0},  {'8', '*', 0},
    {'9', '(', 0},       {'0', ')', 0},   // 0x0B
    {'-', '_', 31},      {'=', '+', 0},   // 0x0C, 0x0D
    {8, 8, 127},         // 0x0E Backspace
    {9, 0, 0},           // 0x0F Tab (Shift-Tab is an extended key)
    {'q', 'Q', 17},      {'w', 'W', 23},  {'e', 'E', 5},  {'r', 'R', 18},
    {'t', 'T', 20},      {'y', 'Y', 25},  {'u', 'U', 21}, {'i', 'I', 9},
    {'o', 'O', 15},      {'p', 'P', 16},  // 0x19
    {'[', '{', 27},      {']', '}', 29},  // 0x1A, 0x1B
    {13, 13, 10},        // 0x1C Enter; Ctrl-Enter gives a line feed
    {0, 0, 0},           // 0x1D Ctrl
    {'a', 'A', 1},       {'s', 'S', 19},  {'d', 'D', 4},  {'f', 'F', 6},
    {'g', 'G', 7},       {'h', 'H', 8},   {'j', 'J', 10}, {'k', 'K', 11},
    {'l', 'L', 12},      // 0x26
    {';', ':', 0},       {'\'', '"', 0},  {'`', '~', 0},  // 0x27..0x29
    {0, 0, 0},           // 0x2A left Shift
    {'\\', '|', 28},     // 0x2B
    {'z', 'Z', 26},      {'x', 'X', 24},  {'c', 'C', 3},  {'v', 'V', 22},
    {'b', 'B', 2},       {'n', 'N', 14},  {'m', 'M', 13}, // 0x32
    {',', '<', 0},       {'.', '>', 0},   {'/', '?', 0},  // 0x33..0x35
    {0, 0, 0},           // 0x36 right Shift
    {'*', '*', 0},       // 0x37 keypad *
    {0, 0, 0},           // 0x38 Alt
    {' ', ' ', ' '},     // 0x39 Space
}};
// clang-format on

// The keypad, 0x47..0x53: the digit it types with Num Lock, 0 for the
// keys that stay extended.
constexpr std::array<std::uint8_t, 13> kKeypadDigits = {'7', '8', '9', '-', '4', '5', '6',
                                                        '+', '1', '2', '3', '0', '.'};

// The codes a function key reports, alone and with Shift, Ctrl or Alt (when
// several are held, Alt wins over Ctrl and Ctrl over Shift, as in the BIOS).
struct FunctionKeyCodes {
    std::uint8_t scan;
    std::uint8_t plain;
    std::uint8_t shift;
    std::uint8_t ctrl;
    std::uint8_t alt;
};

constexpr std::array<FunctionKeyCodes, 12> kFunctionKeys = {{
    {0x3B, 0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x3C, 0x55, 0x5F, 0x69},  // F2
    {0x3D, 0x3D, 0x56, 0x60, 0x6A},  // F3
    {0x3E, 0x3E, 0x57, 0x61, 0x6B},  // F4
    {0x3F, 0x3F, 0x58, 0x62, 0x6C},  // F5
    {0x40, 0x40, 0x59, 0x63, 0x6D},  // F6
    {0x41, 0x41, 0x5A, 0x64, 0x6E},  // F7
    {0x42, 0x42, 0x5B, 0x65, 0x6F},  // F8
    {0x43, 0x43, 0x5C, 0x66, 0x70},  // F9
    {0x44, 0x44, 0x5D, 0x67, 0x71},  // F10
    {0x57, 0x85, 0x87, 0x89, 0x8B},  // F11
    {0x58, 0x86, 0x88, 0x8A, 0x8C},  // F12
}};

// The keypad and grey cursor block, 0x47..0x53: the code with Ctrl (keypad
// and grey keys alike, whatever Num Lock says) and with Alt. Alt on a keypad
// digit key types a character code instead (see BiosKeyboard::interrupt), so
// the Alt codes are the grey keys' and the keypad minus and plus keys'.
struct CursorKeyCodes {
    std::uint8_t ctrl;
    std::uint8_t alt;  // 0: none
};

constexpr std::array<CursorKeyCodes, 13> kCursorKeys = {{
    {0x77, 0x97},  // 0x47 Home
    {0x8D, 0x98},  // 0x48 Up
    {0x84, 0x99},  // 0x49 Page Up
    {0x8E, 0x4A},  // 0x4A keypad -
    {0x73, 0x9B},  // 0x4B Left
    {0x8F, 0x00},  // 0x4C keypad 5
    {0x74, 0x9D},  // 0x4D Right
    {0x90, 0x4E},  // 0x4E keypad +
    {0x75, 0x9F},  // 0x4F End
    {0x91, 0xA0},  // 0x50 Down
    {0x76, 0xA1},  // 0x51 Page Down
    {0x92, 0xA2},  // 0x52 Insert
    {0x93, 0xA3},  // 0x53 Delete
}};

constexpr std::uint16_t word(std::uint8_t scan, std::uint8_t ch) {
    return static_cast<std::uint16_t>(scan << 8 | ch);
}

bool isLetter(std::uint8_t c) { return c >= 'a' && c <= 'z'; }
bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// Keypad digit value under Alt, or -1 for a key that types none.
int altKeypadDigit(std::uint8_t scan, bool extended) {
    if (extended || scan < 0x47 || scan > 0x53) return -1;
    const std::uint8_t d = kKeypadDigits[scan - 0x47];
    return isDigit(d) ? d - '0' : -1;
}

}  // namespace

BiosKeyboard::BiosKeyboard(Pc& pc) : pc_(pc) {}

std::optional<std::uint16_t> BiosKeyboard::translate(std::uint8_t scan, bool extended,
                                                     std::uint8_t flags,
                                                     std::uint8_t layoutCharacter) {
    const bool shift = (flags & (kLeftShift | kRightShift)) != 0;
    const bool ctrl = (flags & kCtrl) != 0;
    const bool alt = (flags & kAlt) != 0;

    // The 0xE0 prefix only means something for the keys it has a second copy
    // of. A prefix whose own key went elsewhere (the game's handler takes the
    // grey arrows and leaves their prefix to the BIOS) must not spoil the next
    // key, so any other key reads as itself.
    if (extended) {
        if (scan == 0x1C) return word(scan, ctrl ? 10 : 13);  // keypad Enter
        if (scan == 0x35) return word(scan, '/');             // keypad /
        if (scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4C && scan != 0x4E) {
            // grey cursor keys: always extended
            const CursorKeyCodes& c = kCursorKeys[scan - 0x47];
            if (alt) return word(c.alt, 0);
            if (ctrl) return word(c.ctrl, 0);
            return word(scan, 0);
        }
    }
    for (const FunctionKeyCodes& k : kFunctionKeys) {
        if (k.scan != scan) continue;
        if (alt) return word(k.alt, 0);
        if (ctrl) return word(k.ctrl, 0);
        if (shift) return word(k.shift, 0);
        return word(k.plain, 0);
    }
    if (scan >= 0x47 && scan <= 0x53) {
        const CursorKeyCodes& c = kCursorKeys[scan - 0x47];
        const std::uint8_t digit = kKeypadDigits[scan - 0x47];
        if (alt) {
            if (digit == '-' || digit == '+') return word(c.alt, 0);
            return std::nullopt;  // a digit of a typed code, or nothing
        }
        if (ctrl) return word(c.ctrl, 0);
        if (digit == '-' || digit == '+') return word(scan, digit);
        const bool numeric = ((flags & kNumLock) != 0) != shift;
        if (numeric) return word(scan, digit);
        if (scan == 0x4C) return std::nullopt;
        return word(scan, 0);
    }
    if (scan >= kMainKeys.size()) return std::nullopt;
    const KeyChars& k = kMainKeys[scan];
    if (k.plain == 0) {
        if (scan == 0x0F && shift) return word(scan, 0);  // Shift-Tab
        return std::nullopt;
    }
    if (alt) {
        if (isLetter(k.plain) || (k.plain >= '0' && k.plain <= '9')) return word(scan, 0);
        return std::nullopt;
    }
    if (ctrl) {
        if (k.ctrl == 0) return std::nullopt;
        return word(scan, k.ctrl);
    }
    // The keys that type a printable character type the layout's, as typed.
    if (layoutCharacter >= 0x20 && layoutCharacter < 0x7F && k.plain >= 0x20)
        return word(scan, layoutCharacter);
    bool upper = shift;
    if (isLetter(k.plain) && (flags & kCapsLock) != 0) upper = !upper;
    return word(scan, upper ? k.shifted : k.plain);
}

void BiosKeyboard::interrupt() {
    const std::uint8_t code = pc_.in(0x60);
    const std::uint8_t portB = pc_.in(0x61);
    pc_.out(0x61, portB | 0x80);
    pc_.out(0x61, portB);

    if (code == 0xE0) {
        prefixE0_ = true;
        pc_.out(0x20, 0x20);
        return;
    }
    const bool extended = prefixE0_;
    prefixE0_ = false;
    const bool released = (code & 0x80) != 0;
    const std::uint8_t scan = code & 0x7F;
    std::uint8_t& f = pc_.biosKeyboardFlags();

    auto setFlag = [&](std::uint8_t bit, bool on) {
        f = static_cast<std::uint8_t>(on ? (f | bit) : (f & ~bit));
    };
    auto toggleOnPress = [&](std::uint8_t bit, bool& held) {
        if (released) {
            held = false;
        } else if (!held) {
            held = true;
            f ^= bit;
        }
    };

    switch (scan) {
        case 0x2A:
            if (!extended) setFlag(kLeftShift, !released);  // E0 2A is a fake shift
            break;
        case 0x36:
            if (!extended) setFlag(kRightShift, !released);
            break;
        case 0x1D:
            setFlag(kCtrl, !released);
            break;
        case 0x38:
            setFlag(kAlt, !released);
            // Alt and keypad digits type a character code, stored when Alt goes up.
            if (released) {
                if (altEntry_ != 0) push(word(0, altEntry_));
                altEntry_ = 0;
            }
            break;
        case 0x3A:
            toggleOnPress(kCapsLock, capsLockHeld_);
            break;
        case 0x45:
            toggleOnPress(kNumLock, numLockHeld_);
            break;
        case 0x46:
            if (!released && (f & kCtrl) != 0) {
                // Ctrl-Break: the BIOS empties its buffer and calls vector 1Bh.
                count_ = 0;
                if (auto handler = pc_.getVector(0x1B)) handler();
            } else {
                toggleOnPress(kScrollLock, scrollLockHeld_);
            }
            break;
        default:
            if (!released) {
                const int digit = altKeypadDigit(scan, extended);
                if ((f & kAlt) != 0 && digit >= 0) {
                    altEntry_ = static_cast<std::uint8_t>(altEntry_ * 10 + digit);
                    break;
                }
                altEntry_ = 0;
                if (auto w = translate(scan, extended, f, pc_.layoutCharacter())) push(*w);
            }
            break;
    }
    pc_.out(0x20, 0x20);
}

void BiosKeyboard::push(std::uint16_t w) {
    if (count_ == kBufferSize) return;  // full: the keystroke is lost, as on the PC
    buffer_[(head_ + count_) % kBufferSize] = w;
    ++count_;
}

std::uint16_t BiosKeyboard::pop() {
    const std::uint16_t w = buffer_[head_];
    head_ = (head_ + 1) % kBufferSize;
    --count_;
    return w;
}

}  // namespace zarkon

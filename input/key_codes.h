// The game's key codes, as the game, the menus and the screens read them
// through the DOS console, where a key without a character code comes as 0
// followed by its scan code. Such a key is handled as one code, scan code x 256.
#pragma once

#include "platform/pc/pc.h"

namespace zarkon {

inline constexpr int kKeyLineFeed = 10;  // Ctrl-Enter
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyF9 = 0x4300;
inline constexpr int kKeyF10 = 0x4400;
inline constexpr int kKeyUp = 0x4800;
inline constexpr int kKeyDown = 0x5000;

// True for a code that stands for a key without a character (0 + scan code).
constexpr bool isExtendedKey(int code) { return code == 0 || code > 0xFF; }

// Reads one whole key, waiting for it when none is waiting.
int readKeyCode(Pc& pc);

// Waits for one key and throws it away.
void waitForAnyKey(Pc& pc);

// Throws away every key already waiting.
void discardWaitingKeys(Pc& pc);

}  // namespace zarkon

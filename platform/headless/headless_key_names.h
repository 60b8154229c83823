// Keys as a script names them: `Up`, `Ctrl`, `F10`, a letter or a digit, and
// the keys that type each character. Each is a key of the PC's key table.
#pragma once

#include <optional>
#include <string_view>

#include "platform/host_common/key_table.h"

namespace zarkon {

// `Up`, `Enter`, `F10`, a letter or a digit, ... in any case; nothing for an
// unknown name.
std::optional<Set1Key> keyByName(std::string_view name);

// The key that types `c` on a US keyboard and whether Shift must be held for
// it; nothing for a character no key types.
struct TypedCharacter {
    Set1Key key;
    bool shifted = false;
};
std::optional<TypedCharacter> keyForCharacter(char c);

// The Shift that `type` holds for capitals.
inline constexpr std::string_view kShiftKeyName = "ShiftLeft";

}  // namespace zarkon

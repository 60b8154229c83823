// The front end's keys by the key table's names: libretro names each key by
// the character the US layout gives it (RETROK_*), the key table by its
// place on the keyboard.
#pragma once

#include <string_view>

namespace zarkon {

// The key table's name for a libretro key code; empty for a key the PC
// keyboard lacks.
std::string_view keyNameForRetroKey(unsigned retroKey);

}  // namespace zarkon

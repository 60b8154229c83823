// The front end's keyboard events as the PC keyboard sends them. Each key
// (named as core_key_names.h names it) sends the PC key the player's bindings give it; a key
// the front end repeats while held sends its make code again, as typematic
// repeat does.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/host_common/key_bindings.h"

namespace zarkon {

// The character a key event brings as the player's layout typed it, where the
// BIOS can use it: a letter as typed, any other printable ASCII character
// unshifted; 0 otherwise (the BIOS's own US table then holds).
std::uint8_t layoutCharacter(std::uint32_t character, bool shift);

class CoreKeyTranslator {
public:
    explicit CoreKeyTranslator(KeyBindings bindings = {}) : bindings_(std::move(bindings)) {}

    void keyDown(unsigned retroKey, std::uint8_t character, std::vector<std::uint8_t>& out,
                 std::vector<std::uint8_t>& characters);
    void keyUp(unsigned retroKey, std::vector<std::uint8_t>& out);
    void releaseAll(std::vector<std::uint8_t>& out);

private:
    static constexpr std::size_t kKeys = 512;  // past the last RETROK_ code
    int& holders(Set1Key key);
    void release(unsigned retroKey, std::vector<std::uint8_t>& out);

    KeyBindings bindings_;
    std::array<bool, kKeys> inGame_{};
    std::array<Set1Key, kKeys> sent_{};
    std::array<std::uint8_t, kKeys> sentCharacter_{};
    std::array<int, 256 * 2> holders_{};
};

}  // namespace zarkon

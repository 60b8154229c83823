// Key events of the window as the PC keyboard sends them: make codes on
// press and typematic repeat, break codes on release, and no key left held
// when the window loses the keyboard. Each key sends the PC key the player's
// bindings give it (key_bindings.h). The host's own keys (Alt+Enter, F11,
// F12, Pause) are taken here and never reach the game.
#pragma once

#include <SDL_scancode.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "platform/host_common/key_bindings.h"
#include "platform/sdl/sdl_key_names.h"

namespace zarkon {

// F11 mutes: the game reads no F11 anywhere.
enum class HostKey { none, toggleFullScreen, screenshot, mute, pause };

class SdlKeyTranslator {
public:
    explicit SdlKeyTranslator(KeyBindings bindings = {}) : bindings_(std::move(bindings)) {}

    // A key went down; `repeat` for the typematic repeats of a held key.
    // The game's codes go to `out`; a host key is returned instead.
    HostKey keyDown(SDL_Scancode key, bool repeat, std::vector<std::uint8_t>& out);
    // The same with the character the player's layout types with the key
    // (0: none known), put in `characters` beside its make codes when the
    // key is itself, not bound to a game key. `characters` is never longer
    // than `out`; the caller fills it up to `out` with zeros.
    HostKey keyDown(SDL_Scancode key, bool repeat, std::vector<std::uint8_t>& out,
                    std::vector<std::uint8_t>& characters, std::uint8_t character);
    void keyUp(SDL_Scancode key, std::vector<std::uint8_t>& out);
    // Breaks for every key the game believes held.
    void releaseAll(std::vector<std::uint8_t>& out);

    bool heldByGame(SDL_Scancode key) const;

private:
    bool valid(SDL_Scancode key) const { return key > 0 && key < SDL_NUM_SCANCODES; }
    void release(SDL_Scancode key, std::vector<std::uint8_t>& out);
    // How many window keys hold this PC key down now.
    int& holders(Set1Key key);

    KeyBindings bindings_;
    std::bitset<SDL_NUM_SCANCODES> down_;            // physically down, as far as the window knows
    std::bitset<SDL_NUM_SCANCODES> inGame_;          // make sent to the game, break not yet
    std::array<Set1Key, SDL_NUM_SCANCODES> sent_{};  // the PC key each window key pressed
    std::array<std::uint8_t, SDL_NUM_SCANCODES> sentCharacter_{};
    std::array<int, 256 * 2> holders_{};
};

}  // namespace zarkon

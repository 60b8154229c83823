// Key events of the page as the PC keyboard sends them (KeyboardEvent.code
// names the key's position, as the key table does): make codes on press
// and on the browser's typematic repeats, break codes on release, and no key
// left held when the canvas loses focus. Also decides which keys the page
// keeps from the browser: only the game's own, so F5, F11, Ctrl+R and the
// like still work. Each key sends the PC key the player's bindings give it
// (key_bindings.h), with the character KeyboardEvent.key says it typed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_common/key_bindings.h"

namespace zarkon {

struct DomModifiers {
    bool ctrl = false, alt = false, meta = false;
};

// The character a KeyboardEvent.key stands for: itself when it is one
// printable ASCII character, else 0 (a named key such as "Enter", or a
// letter such as "é" that the BIOS types as the US key at that place).
std::uint8_t characterOfKey(std::string_view key);

class WebKeyTranslator {
public:
    explicit WebKeyTranslator(KeyBindings bindings = {}) : bindings_(std::move(bindings)) {}
    void setBindings(KeyBindings bindings) { bindings_ = std::move(bindings); }

    // A key went down (`repeat` for typematic repeats). The game's codes go
    // to `out`. True when the browser's default action must be prevented.
    bool keyDown(std::string_view code, bool repeat, DomModifiers modifiers,
                 std::vector<std::uint8_t>& out);
    // The same with KeyboardEvent.key: its character goes into `characters`
    // beside the make codes of a key that is itself (not bound to a game
    // key). `characters` is never longer than `out`; the caller fills it up.
    bool keyDown(std::string_view code, std::string_view key, bool repeat, DomModifiers modifiers,
                 std::vector<std::uint8_t>& out, std::vector<std::uint8_t>& characters);
    bool keyUp(std::string_view code, std::vector<std::uint8_t>& out);
    // Breaks for every key the game believes held.
    void releaseAll(std::vector<std::uint8_t>& out);

    bool heldByGame(std::string_view code) const { return inGame_.contains(code); }

private:
    struct Held {
        Set1Key key;
        std::uint8_t character;
    };
    int holders(Set1Key key) const;

    KeyBindings bindings_;
    std::map<std::string, Held, std::less<>> inGame_;  // make sent to the game, break not yet
};

// The keys the game reads (arrows, Space, Ctrl, Escape, Enter, F9, F10 and
// the letters of the initials), whose default actions in the page (scrolling,
// the browser's menu bar...) are prevented. A letter typed with Ctrl, Alt or
// the Meta key is a browser shortcut and is left to the browser.
bool gameKeepsKey(std::string_view code, DomModifiers modifiers);

}  // namespace zarkon

// Key events of the page as the PC keyboard sends them (KeyboardEvent.code
// names the key's position, as the key table does): make codes on press
// and on the browser's typematic repeats, break codes on release, and no key
// left held when the canvas loses focus. Also decides which keys the page
// keeps from the browser: only the game's own, so F5, F11, Ctrl+R and the
// like still work.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zarkon {

struct DomModifiers {
    bool ctrl = false, alt = false, meta = false;
};

class DomKeyTranslator {
public:
    // A key went down (`repeat` for typematic repeats). The game's codes go
    // to `out`. True when the browser's default action must be prevented.
    bool keyDown(std::string_view code, bool repeat, DomModifiers modifiers,
                 std::vector<std::uint8_t>& out);
    bool keyUp(std::string_view code, std::vector<std::uint8_t>& out);
    // Breaks for every key the game believes held.
    void releaseAll(std::vector<std::uint8_t>& out);

    bool heldByGame(std::string_view code) const { return inGame_.contains(code); }

private:
    std::set<std::string, std::less<>> inGame_;  // make sent to the game, break not yet
};

// The keys the game reads (arrows, Space, Ctrl, Escape, Enter, F9, F10 and
// the letters of the initials), whose default actions in the page (scrolling,
// the browser's menu bar...) are prevented. A letter typed with Ctrl, Alt or
// the Meta key is a browser shortcut and is left to the browser.
bool gameKeepsKey(std::string_view code, DomModifiers modifiers);

}  // namespace zarkon

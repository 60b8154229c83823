// The game's keys and the keys of the player's keyboard that press them.
// Each of the game's keys is a PC key (the turns and moves are the grey
// arrows, fire is Space, ...); the player may put it on one or more other
// keys, named as the key table names them (the browser's KeyboardEvent.code).
// In settings.ini:
//
//   key_left=ArrowLeft,KeyA
//   key_fire=Space
//
// A key bound to a game key sends that game key's PC key (its codes and, in
// the menus, its character); a game key's own key that is bound to nothing
// any more sends nothing; every other key is itself.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_common/key_table.h"

namespace zarkon {

enum class GameKey { left, right, thrust, brake, fire, jump, escape, enter, slower, faster };

struct GameKeyInfo {
    GameKey key;
    std::string_view name;   // in settings.ini, after "key_"
    std::string_view pcKey;  // the PC key it is, and its default
    std::string_view what;   // for --keys and the Keys panel
};

inline constexpr std::array<GameKeyInfo, 10> kGameKeys = {{
    {GameKey::left, "left", "ArrowLeft", "turn left"},
    {GameKey::right, "right", "ArrowRight", "turn right"},
    {GameKey::thrust, "thrust", "ArrowUp", "move forward"},
    {GameKey::brake, "brake", "ArrowDown", "brake"},
    {GameKey::fire, "fire", "Space", "fire"},
    {GameKey::jump, "jump", "ControlLeft", "jump"},
    {GameKey::escape, "escape", "Escape", "end the game, leave a page"},
    {GameKey::enter, "enter", "Enter", "choose in the menus"},
    {GameKey::slower, "slower", "F9", "slower, in the menu"},
    {GameKey::faster, "faster", "F10", "faster, in the menu"},
}};

// Keys that belong to the window, never to a binding: F11 mutes, F12 saves a
// screenshot, Pause pauses (Alt+Enter stays the window's whatever Enter and
// Alt are bound to).
bool isWindowKey(std::string_view code);

class KeyBindings {
public:
    KeyBindings();  // every game key on its own key

    // One settings line, `key_<name>=<code>,<code>...` split at the '=':
    // false (and why in `problem`) when it is not a game key's line, names a
    // key the PC lacks or the window keeps, or a key already bound to another
    // game key by an earlier line. That game key then keeps its default.
    bool set(std::string_view name, std::string_view value, std::string& problem);
    // After the last line: no game key may be left without a key (Enter and
    // Escape least of all, or the menus cannot be left). While one is, the
    // latest line that took its key is given up, and that line's game key
    // keeps its default; one entry for each line given up, with why.
    struct Refusal {
        GameKey key;  // whose line was given up
        std::string why;
    };
    std::vector<Refusal> settle();
    // The Keys panel's change: `name` on the one key `code`, unless another
    // game key has it now or it is not the player's to bind (why in `problem`).
    bool bind(std::string_view name, std::string_view code, std::string& problem);
    // Back to the defaults.
    void reset();

    // What a key of the player's keyboard sends: a PC key, or nothing.
    std::optional<Set1Key> pcKeyFor(std::string_view code) const;
    const std::vector<std::string>& keysOf(GameKey key) const;

    // A game key's value in its settings line: its keys, comma-separated.
    std::string codesText(GameKey key) const;
    // The bindings in force, one line a game key, for a player to read.
    std::string describe() const;

    // The same keys in force, however they came to be.
    bool operator==(const KeyBindings& other) const { return inForce_ == other.inForce_; }

private:
    void resolve();
    bool keeps(std::size_t key) const;

    // In the order the lines came, to give up the latest first.
    std::array<int, kGameKeys.size()> lineOrder_{};
    int lines_ = 0;

    // Bound by a settings line; a game key without one has its default,
    // less any key another line took.
    std::array<std::optional<std::vector<std::string>>, kGameKeys.size()> chosen_;
    std::array<std::vector<std::string>, kGameKeys.size()> inForce_;
};

}  // namespace zarkon

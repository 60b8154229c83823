/*
 * Turns the player's key lines into a table of which keyboard keys press which game key, and
 * answers lookups from it. chosen_ holds what the lines asked for, and resolve() derives inForce_
 * from it, so it must run after each change to chosen_ or lookups go stale. set() takes one line
 * and may leave another game key without a key; settle(), called after the last line, gives up
 * lines until that is mended. bind() does both on a copy.
 */
#include "platform/host_common/key_bindings.h"

#include <algorithm>

#include "platform/game_files/player_text.h"

namespace zarkon {

namespace {

// Holds only while the enumerators stand in the same order as the rows of kGameKeys.
std::size_t indexOf(GameKey key) { return static_cast<std::size_t>(key); }

}  // namespace

bool isWindowKey(std::string_view code) {
    return code == "F11" || code == "F12" || code == "Pause";
}

KeyBindings::KeyBindings() { resolve(); }

void KeyBindings::reset() {
    chosen_ = {};
    lineOrder_ = {};
    lines_ = 0;
    resolve();
}

// Nothing is stored until the whole value has been checked, so a refused line leaves the bindings
// as they were. An empty item is refused too, so "KeyA," fails after its comma.
bool KeyBindings::set(std::string_view name, std::string_view value, std::string& problem) {
    const auto info = std::find_if(kGameKeys.begin(), kGameKeys.end(),
                                   [&](const GameKeyInfo& k) { return k.name == name; });
    if (info == kGameKeys.end()) {
        problem = "no game key is called " + cutForMessage(name);
        return false;
    }
    const std::size_t self = indexOf(info->key);
    std::vector<std::string> codes;
    while (true) {
        const std::size_t comma = value.find(',');
        const std::string_view code = withoutBlanks(value.substr(0, comma));
        if (code.empty()) {
            problem = "key_" + std::string(name) + " names no key";
            return false;
        }
        if (isWindowKey(code)) {
            problem =
                cutForMessage(code) + " belongs to the window, not to key_" + std::string(name);
            return false;
        }
        if (!pcKey(code)) {
            problem = "no key is called " + cutForMessage(code);
            std::vector<std::string_view> names;
            for (const PcKey& k : kPcKeys) names.push_back(k.name);
            if (const auto guess = nearestName(code, names); !guess.empty())
                problem += "; did you mean " + std::string(guess) + "?";
            return false;
        }
        // Only keys claimed by other lines count here, not defaults. key_left=Space is accepted
        // although Space is fire's default, since a later line may give fire another key.
        for (std::size_t other = 0; other < chosen_.size(); ++other) {
            if (other == self || !chosen_[other]) continue;
            const auto& taken = *chosen_[other];
            if (std::find(taken.begin(), taken.end(), code) != taken.end()) {
                problem =
                    cutForMessage(code) + " is already key_" + std::string(kGameKeys[other].name);
                return false;
            }
        }
        if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.emplace_back(code);
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    chosen_[self] = std::move(codes);
    // A second line for the same game key replaces the first and counts as the later one.
    lineOrder_[self] = ++lines_;
    resolve();
    return true;
}

bool KeyBindings::keeps(std::size_t key) const {
    if (!inForce_[key].empty()) return true;
    // The keypad's Enter is Enter to the game while no game key has it.
    if (kGameKeys[key].key != GameKey::enter) return false;
    return std::none_of(inForce_.begin(), inForce_.end(), [](const auto& codes) {
        return std::find(codes.begin(), codes.end(), "NumpadEnter") != codes.end();
    });
}

// Each pass gives up one line and looks again from the start, because a restored default may
// itself be taken. With key_left=Space and key_right=ArrowLeft, fire has no key, so left's line
// goes; left then lacks ArrowLeft, so right's line goes as well. Each pass clears one entry of
// chosen_, so the loop ends.
std::vector<KeyBindings::Refusal> KeyBindings::settle() {
    std::vector<Refusal> refused;
    for (;;) {
        std::size_t keyless = 0;
        while (keyless < kGameKeys.size() && keeps(keyless)) ++keyless;
        if (keyless == kGameKeys.size()) return refused;
        // The latest line that holds the keyless key's own key. There is one:
        // a game key without a line of its own has its default unless a line
        // took it.
        std::size_t latest = kGameKeys.size();
        for (std::size_t i = 0; i < chosen_.size(); ++i) {
            if (!chosen_[i] || std::find(chosen_[i]->begin(), chosen_[i]->end(),
                                         kGameKeys[keyless].pcKey) == chosen_[i]->end())
                continue;
            if (latest == kGameKeys.size() || lineOrder_[i] > lineOrder_[latest]) latest = i;
        }
        if (latest == kGameKeys.size()) return refused;  // cannot happen; never loop
        chosen_[latest].reset();
        resolve();
        refused.push_back({kGameKeys[latest].key,
                           "it would leave key_" + std::string(kGameKeys[keyless].name) + " (" +
                               std::string(kGameKeys[keyless].what) + ") without a key; key_" +
                               std::string(kGameKeys[latest].name) + " keeps its default " +
                               std::string(kGameKeys[latest].pcKey)});
    }
}

bool KeyBindings::bind(std::string_view name, std::string_view code, std::string& problem) {
    for (std::size_t other = 0; other < kGameKeys.size(); ++other) {
        if (kGameKeys[other].name == name) continue;
        // Unlike set(), this looks at the keys in force, defaults included, so Space is refused
        // for another game key while fire still has it.
        const auto& taken = inForce_[other];
        if (std::find(taken.begin(), taken.end(), code) != taken.end()) {
            problem =
                cutForMessage(code) + " already presses " + std::string(kGameKeys[other].what);
            return false;
        }
    }
    KeyBindings changed = *this;
    if (!changed.set(name, code, problem)) return false;
    // The check above misses NumpadEnter when it stands in for Enter. If fire holds Enter, binding
    // NumpadEnter to left leaves enter without a key; settle() then gives up fire's line, and the
    // whole change is dropped with the copy.
    if (const auto refused = changed.settle(); !refused.empty()) {
        problem = cutForMessage(code) + " is the last key of another game key";
        return false;
    }
    *this = changed;
    return true;
}

// Rebuilds each game key's list from scratch, so a default that a line had taken comes back once
// that line is gone.
void KeyBindings::resolve() {
    auto takenByLine = [&](std::string_view code) {
        for (const auto& c : chosen_)
            if (c && std::find(c->begin(), c->end(), code) != c->end()) return true;
        return false;
    };
    for (std::size_t i = 0; i < kGameKeys.size(); ++i) {
        if (chosen_[i]) {
            inForce_[i] = *chosen_[i];
        } else {
            inForce_[i].clear();
            if (!takenByLine(kGameKeys[i].pcKey)) inForce_[i].emplace_back(kGameKeys[i].pcKey);
        }
    }
}

std::optional<Set1Key> KeyBindings::pcKeyFor(std::string_view code) const {
    // Bindings are searched before the defaults below, so swapped keys work: with left on Space
    // and fire on ArrowLeft, Space sends ArrowLeft and ArrowLeft sends Space. With left on KeyA
    // alone, ArrowLeft sends nothing.
    for (std::size_t i = 0; i < kGameKeys.size(); ++i)
        if (std::find(inForce_[i].begin(), inForce_[i].end(), code) != inForce_[i].end())
            return pcKey(kGameKeys[i].pcKey);
    // A game key's own key, moved away by the player, presses nothing.
    for (const GameKeyInfo& k : kGameKeys)
        if (k.pcKey == code) return std::nullopt;
    return pcKey(code);
}

const std::vector<std::string>& KeyBindings::keysOf(GameKey key) const {
    return inForce_[indexOf(key)];
}

// Empty for a game key with no key in force, a value that set() would refuse.
std::string KeyBindings::codesText(GameKey key) const {
    std::string out;
    for (const std::string& code : keysOf(key)) out += (out.empty() ? "" : ",") + code;
    return out;
}

std::string KeyBindings::describe() const {
    std::string out;
    for (const GameKeyInfo& k : kGameKeys) {
        std::string line = "  key_" + std::string(k.name) + " (" + std::string(k.what) + ")";
        // Pads to column 44 so the key lists line up; a longer label would still get one blank
        // after it.
        line.resize(std::max<std::size_t>(line.size() + 1, 44), ' ');
        const auto& codes = keysOf(k.key);
        if (codes.empty()) line += "(no key)";
        for (std::size_t i = 0; i < codes.size(); ++i) line += (i ? ", " : "") + codes[i];
        out += line + "\n";
    }
    return out;
}

}  // namespace zarkon

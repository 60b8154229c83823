/*
 * Keeps which keyboard keys press which game keys. set and reset write the player's choices to
 * chosen_, and resolve then derives inForce_ from them, falling back on the defaults; lookups and
 * printed text read inForce_ alone. A change to chosen_ must be followed by resolve, or the
 * answers go stale. No key is in force for two game keys at once.
 */
#include "platform/host_common/key_bindings.h"

#include <algorithm>

namespace zarkon {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The arrays are indexed by this value in some places and by position in kGameKeys in others, so
// the enum and that table must keep the same order.
std::size_t indexOf(GameKey key) { return static_cast<std::size_t>(key); }

}  // namespace

bool isWindowKey(std::string_view code) {
    return code == "F11" || code == "F12" || code == "Pause";
}

KeyBindings::KeyBindings() { resolve(); }

void KeyBindings::reset() {
    chosen_ = {};
    resolve();
}

// The whole list is checked into `codes` first, and chosen_ changes only at the end, so a refused
// line leaves the earlier binding in place. A second line for the same game key replaces the
// first.
bool KeyBindings::set(std::string_view name, std::string_view value, std::string& problem) {
    const auto info = std::find_if(kGameKeys.begin(), kGameKeys.end(),
                                   [&](const GameKeyInfo& k) { return k.name == name; });
    if (info == kGameKeys.end()) {
        problem = "no game key is called " + std::string(name);
        return false;
    }
    const std::size_t self = indexOf(info->key);
    std::vector<std::string> codes;
    while (true) {
        const std::size_t comma = value.find(',');
        const std::string_view code = trim(value.substr(0, comma));
        // Without a comma, `code` is all that remains of the value. A trailing comma leaves an
        // empty code, so the whole line is refused.
        if (code.empty()) {
            problem = "key_" + std::string(name) + " names no key";
            return false;
        }
        if (isWindowKey(code)) {
            problem = std::string(code) + " belongs to the window, not to key_" + std::string(name);
            return false;
        }
        if (!pcKey(code)) {
            problem = "no key is called " + std::string(code);
            return false;
        }
        // Only keys chosen by a line count as taken; defaults do not. So key_left=Space is
        // accepted and leaves fire without a key, and a later key_fire=Space is refused.
        for (std::size_t other = 0; other < chosen_.size(); ++other) {
            if (other == self || !chosen_[other]) continue;
            const auto& taken = *chosen_[other];
            if (std::find(taken.begin(), taken.end(), code) != taken.end()) {
                problem =
                    std::string(code) + " is already key_" + std::string(kGameKeys[other].name);
                return false;
            }
        }
        if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.emplace_back(code);
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    chosen_[self] = std::move(codes);
    resolve();
    return true;
}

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

// With left on KeyA alone, KeyA gives ArrowLeft, ArrowLeft gives nothing and KeyB gives itself.
// Bindings are searched first, because a default key may have been given to another game key.
std::optional<Set1Key> KeyBindings::pcKeyFor(std::string_view code) const {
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

// Defaults are written out too and become choices when read back; operator== sees no difference,
// as it compares inForce_.
std::string KeyBindings::lines() const {
    std::string out;
    for (const GameKeyInfo& k : kGameKeys) {
        const auto& codes = keysOf(k.key);
        // A game key whose default another line took has no line: it reads
        // back the same, and an empty line would not read at all.
        if (codes.empty()) continue;
        out += "key_" + std::string(k.name) + "=";
        for (std::size_t i = 0; i < codes.size(); ++i) out += (i ? "," : "") + codes[i];
        out += "\n";
    }
    return out;
}

std::string KeyBindings::describe() const {
    std::string out;
    for (const GameKeyInfo& k : kGameKeys) {
        std::string line = "  key_" + std::string(k.name) + " (" + std::string(k.what) + ")";
        line.resize(std::max<std::size_t>(line.size() + 1, 44), ' ');
        const auto& codes = keysOf(k.key);
        if (codes.empty()) line += "(no key)";
        for (std::size_t i = 0; i < codes.size(); ++i) line += (i ? ", " : "") + codes[i];
        out += line + "\n";
    }
    return out;
}

}  // namespace zarkon

#include "platform/web/web_key_translator.h"

#include <algorithm>
#include <array>

#include "platform/host_common/key_table.h"

namespace zarkon {

bool gameKeepsKey(std::string_view code, DomModifiers m) {
    static constexpr std::array<std::string_view, 12> kGameKeys{
        "ArrowUp",      "ArrowDown", "ArrowLeft", "ArrowRight",  "Space", "ControlLeft",
        "ControlRight", "Escape",    "Enter",     "NumpadEnter", "F9",    "F10"};
    for (auto k : kGameKeys)
        if (k == code) return true;
    const bool letter = code.size() == 4 && code.starts_with("Key");
    return letter && !m.ctrl && !m.alt && !m.meta;
}

std::uint8_t characterOfKey(std::string_view key) {
    if (key.size() == 1 && key[0] >= 0x20 && key[0] < 0x7F)
        return static_cast<std::uint8_t>(key[0]);
    return 0;
}

int WebKeyTranslator::holders(Set1Key key) const {
    int n = 0;
    for (const auto& [code, held] : inGame_)
        if (held.key == key) ++n;
    return n;
}

bool WebKeyTranslator::keyDown(std::string_view code, bool repeat, DomModifiers modifiers,
                               std::vector<std::uint8_t>& out) {
    std::vector<std::uint8_t> characters;
    return keyDown(code, {}, repeat, modifiers, out, characters);
}

bool WebKeyTranslator::keyDown(std::string_view code, std::string_view key, bool repeat,
                               DomModifiers modifiers, std::vector<std::uint8_t>& out,
                               std::vector<std::uint8_t>& characters) {
    const auto pc = bindings_.pcKeyFor(code);
    // A key bound to one of the game's keys is the game's too.
    const bool keep = gameKeepsKey(code, modifiers) || (pc && pc != pcKey(code));
    auto sendMake = [&](const Held& held) {
        appendScanCodes(held.key, false, out);
        if (held.character == 0) return;
        characters.resize(out.size(), 0);
        characters.back() = held.character;
    };
    // A repeat of a key whose press the game never saw (pressed before the
    // canvas had focus, or released at a focus change) stays away from it.
    if (const auto it = inGame_.find(code); it != inGame_.end()) {
        sendMake(it->second);
        return keep;
    }
    if (repeat || !pc) return keep;
    // A key bound to a game key types that key's own character.
    const Held held{*pc, pc == pcKey(code) ? characterOfKey(key) : std::uint8_t{0}};
    // Two keys bound to one PC key press it once, and let it go with the last.
    const bool first = holders(*pc) == 0;
    inGame_.emplace(std::string(code), held);
    if (first) sendMake(held);
    return keep;
}

bool WebKeyTranslator::keyUp(std::string_view code, std::vector<std::uint8_t>& out) {
    const auto it = inGame_.find(code);
    const bool keep =
        gameKeepsKey(code, {}) || (it != inGame_.end() && it->second.key != pcKey(code));
    if (it != inGame_.end()) {
        const Set1Key key = it->second.key;
        inGame_.erase(it);
        if (holders(key) == 0) appendScanCodes(key, true, out);
    }
    return keep;
}

void WebKeyTranslator::releaseAll(std::vector<std::uint8_t>& out) {
    std::vector<Set1Key> sent;
    for (const auto& [code, held] : inGame_)
        if (std::find(sent.begin(), sent.end(), held.key) == sent.end()) {
            appendScanCodes(held.key, true, out);
            sent.push_back(held.key);
        }
    inGame_.clear();
}

}  // namespace zarkon

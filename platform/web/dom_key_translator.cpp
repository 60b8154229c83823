/*
 * Turns browser key events into scan codes appended to the caller's buffer, and separately answers
 * whether the browser's own action is to be prevented. The set of held codes ties the calls
 * together: a press adds to it, and a break is sent just for a code found in it. The two answers
 * are independent, so a key can reach the game and still be left to the browser.
 */
#include "platform/web/dom_key_translator.h"

#include <array>

#include "platform/host_common/key_table.h"

namespace zarkon {

bool gameKeepsKey(std::string_view code, DomModifiers m) {
    static constexpr std::array<std::string_view, 12> kGameKeys{
        "ArrowUp",      "ArrowDown", "ArrowLeft", "ArrowRight",  "Space", "ControlLeft",
        "ControlRight", "Escape",    "Enter",     "NumpadEnter", "F9",    "F10"};
    for (auto k : kGameKeys)
        if (k == code) return true;
    // Four characters means "Key" plus one letter, as in "KeyA".
    const bool letter = code.size() == 4 && code.starts_with("Key");
    return letter && !m.ctrl && !m.alt && !m.meta;
}

bool DomKeyTranslator::keyDown(std::string_view code, bool repeat, DomModifiers modifiers,
                               std::vector<std::uint8_t>& out) {
    const bool keep = gameKeepsKey(code, modifiers);
    const auto key = pcKey(code);
    if (!key) return keep;
    // A repeat of a key whose press the game never saw (pressed before the
    // canvas had focus, or released at a focus change) stays away from it.
    if (repeat && !heldByGame(code)) return keep;
    appendScanCodes(*key, false, out);
    inGame_.insert(std::string(code));
    return keep;
}

bool DomKeyTranslator::keyUp(std::string_view code, std::vector<std::uint8_t>& out) {
    const auto held = inGame_.find(code);
    // After releaseAll the code is gone, so a late release sends no second break.
    if (held != inGame_.end()) {
        inGame_.erase(held);
        if (const auto key = pcKey(code)) appendScanCodes(*key, true, out);
    }
    return gameKeepsKey(code, {});
}

void DomKeyTranslator::releaseAll(std::vector<std::uint8_t>& out) {
    for (const auto& code : inGame_)
        if (const auto key = pcKey(code)) appendScanCodes(*key, true, out);
    inGame_.clear();
}

}  // namespace zarkon

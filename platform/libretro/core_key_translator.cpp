/*
 * Turns front end key events into PC make and break codes, remembering for each held key which PC
 * key it sent. Repeats and releases use that memory instead of looking the binding up again, and a
 * count per PC key lets several keys share one.
 */
#include "platform/libretro/core_key_translator.h"

#include "platform/libretro/core_key_names.h"

namespace zarkon {

std::uint8_t layoutCharacter(std::uint32_t character, bool shift) {
    if ((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z'))
        return static_cast<std::uint8_t>(character);
    if (character >= 0x20 && character < 0x7F && !shift)
        return static_cast<std::uint8_t>(character);
    return 0;
}

int& CoreKeyTranslator::holders(Set1Key key) {
    return holders_[static_cast<std::size_t>(key.make) * 2 + (key.extended ? 1 : 0)];
}

void CoreKeyTranslator::keyDown(unsigned retroKey, std::uint8_t character,
                                std::vector<std::uint8_t>& out,
                                std::vector<std::uint8_t>& characters) {
    if (retroKey >= kKeys) return;
    // The character belongs to the last byte appended, so a prefix before it gets 0.
    auto withCharacter = [&] {
        characters.resize(out.size(), 0);
        if (sentCharacter_[retroKey] != 0) characters.back() = sentCharacter_[retroKey];
    };
    if (inGame_[retroKey]) {  // the front end's repeat of a held key
        appendMake(sent_[retroKey], out);
        withCharacter();
        return;
    }
    const std::string_view name = keyNameForRetroKey(retroKey);
    // Ignored keys stay out of inGame_, so their release sends nothing either.
    if (name.empty() || isWindowKey(name)) return;
    const auto pc = bindings_.pcKeyFor(name);
    if (!pc) return;
    sent_[retroKey] = *pc;
    // A key bound to a game key types that key's own character.
    const auto own = pcKey(name);
    sentCharacter_[retroKey] = own && *own == *pc ? character : 0;
    // With two keys bound to one PC key, the first press sends the make code (0 to 1) and the
    // second only counts (2); release sends the break code when the count is back at 0.
    if (holders(*pc)++ == 0) {
        appendMake(*pc, out);
        withCharacter();
    }
    inGame_[retroKey] = true;
}

void CoreKeyTranslator::keyUp(unsigned retroKey, std::vector<std::uint8_t>& out) {
    if (retroKey < kKeys) release(retroKey, out);
}

void CoreKeyTranslator::releaseAll(std::vector<std::uint8_t>& out) {
    for (unsigned key = 0; key < kKeys; ++key) release(key, out);
}

void CoreKeyTranslator::release(unsigned retroKey, std::vector<std::uint8_t>& out) {
    if (!inGame_[retroKey]) return;
    inGame_[retroKey] = false;
    if (--holders(sent_[retroKey]) == 0) appendBreak(sent_[retroKey], out);
}

}  // namespace zarkon

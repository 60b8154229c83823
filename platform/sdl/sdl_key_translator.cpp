#include "platform/sdl/sdl_key_translator.h"

namespace zarkon {

int& SdlKeyTranslator::holders(Set1Key key) {
    return holders_[static_cast<std::size_t>(key.make) * 2 + (key.extended ? 1 : 0)];
}

HostKey SdlKeyTranslator::keyDown(SDL_Scancode key, bool repeat, std::vector<std::uint8_t>& out) {
    std::vector<std::uint8_t> characters;
    return keyDown(key, repeat, out, characters, 0);
}

HostKey SdlKeyTranslator::keyDown(SDL_Scancode key, bool repeat, std::vector<std::uint8_t>& out,
                                  std::vector<std::uint8_t>& characters, std::uint8_t character) {
    if (!valid(key)) return HostKey::none;
    auto withCharacter = [&] {
        if (sentCharacter_[key] == 0) return;
        characters.resize(out.size(), 0);
        characters.back() = sentCharacter_[key];
    };
    const bool altDown = down_[SDL_SCANCODE_LALT] || down_[SDL_SCANCODE_RALT];
    down_[key] = true;

    if (key == SDL_SCANCODE_F12) return repeat ? HostKey::none : HostKey::screenshot;
    if (key == SDL_SCANCODE_F11) return repeat ? HostKey::none : HostKey::mute;
    if (key == SDL_SCANCODE_PAUSE) return repeat ? HostKey::none : HostKey::pause;
    if ((key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER) && altDown) {
        if (repeat) return HostKey::none;
        // The Alt press has already gone to the game: let it go up there, or
        // Alt would stay held until the next press.
        release(SDL_SCANCODE_LALT, out);
        release(SDL_SCANCODE_RALT, out);
        return HostKey::toggleFullScreen;
    }

    // A repeat of a key whose press the game never saw (a host key, or a key
    // released at a focus change) stays away from the game.
    if (repeat || inGame_[key]) {
        if (inGame_[key]) {
            appendMake(sent_[key], out);
            withCharacter();
        }
        return HostKey::none;
    }
    const std::string_view name = pcKeyName(key);
    if (name.empty()) return HostKey::none;
    const auto pc = bindings_.pcKeyFor(name);
    if (!pc) return HostKey::none;
    // Two keys bound to one PC key press it once, and let it go with the last.
    sent_[key] = *pc;
    // A key bound to a game key types that key's own character.
    sentCharacter_[key] = *pc == set1Key(key) ? character : 0;
    if (holders(*pc)++ == 0) {
        appendMake(*pc, out);
        withCharacter();
    }
    inGame_[key] = true;
    return HostKey::none;
}

void SdlKeyTranslator::keyUp(SDL_Scancode key, std::vector<std::uint8_t>& out) {
    if (!valid(key)) return;
    down_[key] = false;
    release(key, out);
}

void SdlKeyTranslator::releaseAll(std::vector<std::uint8_t>& out) {
    for (int key = 1; key < SDL_NUM_SCANCODES; ++key) release(static_cast<SDL_Scancode>(key), out);
    down_.reset();
}

bool SdlKeyTranslator::heldByGame(SDL_Scancode key) const { return valid(key) && inGame_[key]; }

void SdlKeyTranslator::release(SDL_Scancode key, std::vector<std::uint8_t>& out) {
    if (!inGame_[key]) return;
    inGame_[key] = false;
    if (--holders(sent_[key]) == 0) appendBreak(sent_[key], out);
}

}  // namespace zarkon

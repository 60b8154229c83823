/*
 * Turns key events of one page element into set-1 codes queued for the PC. The browser calls the
 * static handlers with the keyboard object as their data; they wake the program and let the
 * translator append to the pending queues, which take() later empties. While paused, presses are
 * only noted, but key-ups still reach the translator.
 */
#include "platform/web/web_keyboard.h"

#include <emscripten.h>

#include <emscripten/html5.h>

namespace zarkon {
namespace {

// A key ends the program's sleep (the web os layer's sleepFor), so that it
// is seen at once however long the game meant to sleep.
// clang-format off
EM_JS(void, zk_wake_early, (), {
    if (Module["wakeEarly"]) Module["wakeEarly"]();
});
// clang-format on

}  // namespace

struct WebKeyboardEvents {
    static EM_BOOL keyDown(int, const EmscriptenKeyboardEvent* e, void* data) {
        auto& self = *static_cast<WebKeyboard*>(data);
        zk_wake_early();
        const DomModifiers modifiers{e->ctrlKey != 0, e->altKey != 0, e->metaKey != 0};
        const std::string_view code = e->code;
        if (self.paused_) {
            // Repeats don't count, or a key held since before the pause would pass for a new
            // press.
            if (e->repeat == 0) self.pressedWhilePaused_ = true;
            return gameKeepsKey(code, modifiers) || code == "Pause";
        }
        if (code == "Pause") {
            if (e->repeat == 0) self.pauseKey_ = true;
            return EM_TRUE;
        }
        // The characters may end up shorter than the codes; take() evens them out.
        return self.keys_.keyDown(code, e->key, e->repeat != 0, modifiers, self.pending_,
                                  self.pendingCharacters_);
    }
    static EM_BOOL keyUp(int, const EmscriptenKeyboardEvent* e, void* data) {
        auto& self = *static_cast<WebKeyboard*>(data);
        zk_wake_early();
        return self.keys_.keyUp(e->code, self.pending_);
    }
    // The key-ups will go elsewhere: let go of every key now.
    static EM_BOOL blur(int, const EmscriptenFocusEvent*, void* data) {
        auto& self = *static_cast<WebKeyboard*>(data);
        zk_wake_early();
        self.keys_.releaseAll(self.pending_);
        return EM_FALSE;
    }
};

WebKeyboard::WebKeyboard(const char* target) : target_(target) {
    emscripten_set_keydown_callback(target_, this, EM_TRUE, &WebKeyboardEvents::keyDown);
    emscripten_set_keyup_callback(target_, this, EM_TRUE, &WebKeyboardEvents::keyUp);
    emscripten_set_blur_callback(target_, this, EM_TRUE, &WebKeyboardEvents::blur);
}

WebKeyboard::~WebKeyboard() {
    // The handlers were registered with this object as their data, so they must go before it does.
    emscripten_set_keydown_callback(target_, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(target_, nullptr, EM_TRUE, nullptr);
    emscripten_set_blur_callback(target_, nullptr, EM_TRUE, nullptr);
}

void WebKeyboard::take(std::vector<std::uint8_t>& out, std::vector<std::uint8_t>& characters) {
    // Characters pair with codes by index, so earlier gaps are filled with 0 before anything is
    // appended.
    characters.resize(out.size(), 0);
    out.insert(out.end(), pending_.begin(), pending_.end());
    // Pressing and releasing the A key queues two codes but one character; the break gets 0.
    pendingCharacters_.resize(pending_.size(), 0);
    characters.insert(characters.end(), pendingCharacters_.begin(), pendingCharacters_.end());
    pending_.clear();
    pendingCharacters_.clear();
}

}  // namespace zarkon

#include "platform/web/web_keyboard.h"

#include <emscripten/html5.h>

namespace zarkon {

struct WebKeyboardEvents {
    static EM_BOOL keyDown(int, const EmscriptenKeyboardEvent* e, void* data) {
        auto& self = *static_cast<WebKeyboard*>(data);
        const DomModifiers modifiers{e->ctrlKey != 0, e->altKey != 0, e->metaKey != 0};
        return self.keys_.keyDown(e->code, e->repeat != 0, modifiers, self.pending_);
    }
    static EM_BOOL keyUp(int, const EmscriptenKeyboardEvent* e, void* data) {
        auto& self = *static_cast<WebKeyboard*>(data);
        return self.keys_.keyUp(e->code, self.pending_);
    }
    // The key-ups will go elsewhere: let go of every key now.
    static EM_BOOL blur(int, const EmscriptenFocusEvent*, void* data) {
        auto& self = *static_cast<WebKeyboard*>(data);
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
    emscripten_set_keydown_callback(target_, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(target_, nullptr, EM_TRUE, nullptr);
    emscripten_set_blur_callback(target_, nullptr, EM_TRUE, nullptr);
}

void WebKeyboard::take(std::vector<std::uint8_t>& out) {
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

}  // namespace zarkon

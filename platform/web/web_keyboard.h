// The page's keyboard: key events on the canvas (so only while it has the
// focus) as set-1 codes for the PC.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/web/dom_key_translator.h"

namespace zarkon {

class WebKeyboard {
public:
    // `target` is the CSS selector of the element that takes the keys.
    explicit WebKeyboard(const char* target);
    ~WebKeyboard();
    WebKeyboard(const WebKeyboard&) = delete;
    WebKeyboard& operator=(const WebKeyboard&) = delete;

    // Moves the codes that arrived since the last call to `out`.
    void take(std::vector<std::uint8_t>& out);

private:
    const char* target_;
    DomKeyTranslator keys_;
    std::vector<std::uint8_t> pending_;
    friend struct WebKeyboardEvents;
};

}  // namespace zarkon

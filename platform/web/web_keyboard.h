// The page's keyboard: key events on the canvas (so only while it has the
// focus) as set-1 codes for the PC.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/web/web_key_translator.h"

namespace zarkon {

class WebKeyboard {
public:
    // `target` is the CSS selector of the element that takes the keys.
    explicit WebKeyboard(const char* target);
    ~WebKeyboard();
    WebKeyboard(const WebKeyboard&) = delete;
    WebKeyboard& operator=(const WebKeyboard&) = delete;

    // Moves the codes that arrived since the last call to `out`, and the
    // layout's characters beside them to `characters` (as long as `out`).
    void take(std::vector<std::uint8_t>& out, std::vector<std::uint8_t>& characters);
    void setBindings(KeyBindings bindings) { keys_.setBindings(std::move(bindings)); }
    // Lets go of every key the game holds (a pause begins).
    void releaseAll() { keys_.releaseAll(pending_); }

    // While paused, key presses go nowhere; true once a key was pressed
    // since the pause began (that key is not the game's either).
    void setPaused(bool paused) {
        paused_ = paused;
        pressedWhilePaused_ = false;
    }
    bool pressedWhilePaused() const { return pressedWhilePaused_; }
    // Codes wait to be taken.
    bool hasPending() const { return !pending_.empty(); }
    // The Pause key was pressed (once per press).
    bool takePauseKey() {
        const bool was = pauseKey_;
        pauseKey_ = false;
        return was;
    }

private:
    const char* target_;
    WebKeyTranslator keys_;
    std::vector<std::uint8_t> pending_;
    std::vector<std::uint8_t> pendingCharacters_;
    bool paused_ = false;
    bool pressedWhilePaused_ = false;
    bool pauseKey_ = false;
    friend struct WebKeyboardEvents;
};

}  // namespace zarkon

// The browser back end: the page's canvas, keys, gamepads and Web Audio.
// The game's loop runs as it is; waiting hands control back to the browser
// (Asyncify), so the page stays responsive and the game keeps real time.
#pragma once

#include <memory>

#include "platform/pc/host.h"

namespace zarkon {

// `canvas` is the CSS selector of the page's canvas, which takes the keys;
// `volume` 0..100 as in the port's settings.
std::unique_ptr<Host> makeWebHost(const char* canvas, int volume);

}  // namespace zarkon

// The browser back end: the page's canvas, keys, gamepads and Web Audio.
// The game's loop runs as it is; waiting hands control back to the browser
// (Asyncify), so the page stays responsive and the game keeps real time.
#pragma once

#include <functional>
#include <memory>

#include "platform/player_settings/player_settings.h"

#include "platform/pc/host.h"

namespace zarkon {

// `canvas` is the CSS selector of the page's canvas, which takes the keys;
// `settings` those of settings.ini (the volume, the keys, pausing in a hidden tab).
// When the page's Keys panel has changed the settings file, `keysNow` reads
// the keys in force again.
std::unique_ptr<Host> makeWebHost(const char* canvas, const PlayerSettings& settings,
                                  std::function<KeyBindings()> keysNow);

}  // namespace zarkon

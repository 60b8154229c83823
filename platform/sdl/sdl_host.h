// The desktop back end: the game in a window, the speaker on the sound card,
// the keyboard and any game controller of the machine, and real time.
#pragma once

#include <memory>
#include <string>

#include "platform/game_directory.h"
#include "platform/host.h"

namespace zarkon {

// Whether a window can be opened here at all; when not, `why` says what SDL
// found (no display server, no video driver).
bool sdlDisplayAvailable(std::string& why);

// Opens the window, the sound device (silence when there is none) and the
// game controllers. Screenshots go into `dir`. Null, with a message in
// `error`, when no window can be opened. SDL is shut down when the host goes.
std::unique_ptr<Host> makeSdlHost(const GameDirectory& dir, std::string& error);

}  // namespace zarkon

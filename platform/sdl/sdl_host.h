// The desktop back end: the game in a window, the speaker on the sound card,
// the keyboard and any game controller of the computer, and real time.
#pragma once

#include <memory>
#include <string>

#include "platform/game_files/game_directory.h"
#include "platform/host_common/window_options.h"
#include "platform/pc/host.h"

namespace zarkon {

// Whether a window can be opened here at all; when not, `why` says what SDL
// found (no display server, no video driver). When there is one, SDL's video
// stays up for the window: a display server that resets when its last
// client leaves must not see the check's connection close first.
bool sdlDisplayAvailable(std::string& why);

// Opens the window, the sound device (silence when there is none) and the
// game controllers, as `options` and the remembered settings say.
// Screenshots, the settings file and a gamecontrollerdb.txt are in the user
// root of `dir`, the window icon in its data root; `dir` outlives the host.
// Null, with a message in `error`, when no window can be opened. SDL is shut
// down when the host goes; the settings are saved then.
std::unique_ptr<Host> makeSdlHost(GameDirectory& dir, const WindowOptions& options,
                                  std::string& error);

// At the end of a recording watched in the window (WindowOptions::watching):
// its last picture stays, under END, until a key or the window is closed.
// Nothing for any other host.
void holdEndOfWatch(Host& host);

}  // namespace zarkon

// A fatal error shown on the desktop, for a player who started the game
// from a menu or a file manager and so never sees its standard error.
#pragma once

#include <string_view>

namespace zarkon {

// Shows `text` in a message box titled ZARKON and waits for the player to
// close it; false when the desktop cannot show one (no display).
bool showErrorBox(std::string_view text);

}  // namespace zarkon

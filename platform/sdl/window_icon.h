// The window's icon, from a PNG beside the game's data. A missing or broken
// file leaves the window without one, silently: the game does not need it.
#pragma once

#include <filesystem>

struct SDL_Window;

namespace zarkon {

// True when the icon was set.
bool setWindowIcon(SDL_Window* window, const std::filesystem::path& png);

}  // namespace zarkon

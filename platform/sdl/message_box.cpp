#include "platform/sdl/message_box.h"

#include <SDL.h>

#include <string>

namespace zarkon {

bool showErrorBox(std::string_view text) {
    const std::string shown(text);
    // SDL shows a message box with or without its video started.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "ZARKON", shown.c_str(), nullptr) == 0;
}

}  // namespace zarkon

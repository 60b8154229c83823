// Everything a screen or the game play uses, handed down by the program
// flow. There are no singletons: a test builds its own set.
#pragma once

#include "gfx/frame_buffer_kit.h"
#include "gfx/palette.h"
#include "gfx/screen_buffer.h"
#include "gfx/text_renderer.h"
#include "input/joystick.h"
#include "input/keyboard_handler.h"
#include "input/speaker.h"
#include "platform/pc/pc.h"
#include "session/program_state.h"
#include "session/sprite_pack.h"

namespace zarkon {

struct Services {
    Pc& pc;
    FrameBufferKit& kit;
    PaletteFader& fader;
    TextRenderer& text;
    KeyboardHandler& keyboard;
    Joystick& joystick;
    Speaker& speaker;
    SpritePack& sprites;
    ScreenBuffer& drawBuffer;
    ScreenBuffer& backgroundBuffer;
    Palette& masterPalette;
    ProgramState& program;
    GameDirectory& files() { return pc.files(); }
};

}  // namespace zarkon

// The machine the game runs on, as the program holds it for a whole run: the
// PC and everything built on it (frame buffer, fades, text, keyboard,
// joystick, speaker), the sprites, the two screen buffers, the master palette
// and the values that pass between menu and game. Tests build one the same
// way on a test back end.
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

struct Machine {
    explicit Machine(Pc& pc)
        : pc(pc),
          kit(pc),
          fader(kit),
          text(kit),
          keyboard(pc),
          joystick(pc, keyboard, kit, text),
          speaker(pc) {}
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Pc& pc;
    FrameBufferKit kit;
    PaletteFader fader;
    TextRenderer text;
    KeyboardHandler keyboard;
    Joystick joystick;
    Speaker speaker;
    SpritePack sprites{};
    ScreenBuffer drawBuffer{};
    ScreenBuffer backgroundBuffer{};
    Palette masterPalette{};  // all zero until the first picture is loaded
    ProgramState program{};

    GameDirectory& files() { return pc.files(); }
};

}  // namespace zarkon

// The life of the program: start-up with the title picture, the alternation
// of main menu and game, and shutdown. Owns everything that lives for the
// whole run.
#pragma once

#include "app/program_state.h"
#include "app/services.h"
#include "app/sprite_pack.h"
#include "game/world.h"
#include "gfx/frame_buffer_kit.h"
#include "gfx/palette.h"
#include "gfx/text_renderer.h"
#include "input/joystick.h"
#include "input/keyboard_handler.h"
#include "input/speaker.h"
#include "platform/pc.h"
#include "screens/high_score_table.h"

namespace zarkon {

class ProgramFlow {
public:
    explicit ProgramFlow(Pc& pc);

    // Runs the program to its end; returns the exit code (1 only when the
    // sprite pack cannot be read). A ProgramExit from the PC passes through.
    int run();

    Services& services() { return services_; }
    World& world() { return world_; }
    HighScoreTable& highScores() { return highScores_; }

private:
    bool startUp();
    void outerLoop();
    void shutDown();
    void setUpNewGame();

    Pc& pc_;
    FrameBufferKit kit_;
    PaletteFader fader_;
    TextRenderer text_;
    KeyboardHandler keyboard_;
    Joystick joystick_;
    Speaker speaker_;
    SpritePack sprites_{};
    ScreenBuffer drawBuffer_{};
    ScreenBuffer backgroundBuffer_{};
    Palette masterPalette_{};  // all zero until the first picture is loaded
    ProgramState program_{};
    Services services_;
    World world_{};
    HighScoreTable highScores_{};
};

}  // namespace zarkon

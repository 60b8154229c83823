// A whole game in the window with nothing but a game controller (SDL's
// virtual one): the menu, a game played on KEYBOARD with a pause in it, the
// initials typed from the pad, the high scores, the menu again. The game was
// recorded as it went; its replay, pause and all, is the same game.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/program_flow.h"
#include "platform/file_writers/png_writer.h"
#include "platform/game_files/game_directory.h"
#include "platform/host_common/display.h"
#include "platform/pc/pc.h"
#include "platform/recording/recording.h"
#include "platform/sdl/sdl_host.h"
#include "tests/platform/sdl/virtual_pad.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_host.h"
#include "tests/support/wait_for.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Between the recorder and the window: tells the test when the game has its
// own keyboard handler on (a game in play), and starts the clock where the
// headless whole-game script does, so that the rocks start out the same in
// every run.
class PlayWatch : public HostOver {
public:
    explicit PlayWatch(Host& inner) : HostOver(inner) {}
    std::int64_t epochSeconds() const override { return 1'000'000'000; }
    void takeInput(std::uint64_t now, std::vector<std::uint8_t>& codes,
                   std::vector<std::uint8_t>& characters) override {
        inner_.takeInput(now, codes, characters);
    }
    std::uint64_t nextInputMicros(std::uint64_t now) override {
        return inner_.nextInputMicros(now);
    }
    JoystickState joystick(std::uint64_t now) override { return inner_.joystick(now); }
    void keyboardHooked(bool hooked) override {
        inPlay = hooked;
        inner_.keyboardHooked(hooked);
    }
    std::atomic<bool> inPlay{false};
};

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path freshGameDir(const fs::path& where) {
    fs::remove_all(where);
    fs::create_directories(where);
    fs::copy(ZARKON_GAME_DIR, where, fs::copy_options::recursive);
    for (const char* f : {"config.dat", "speed.dat", "settings.ini"}) fs::remove(where / f);
    // A table of nothing but zeros: any score makes it.
    std::ofstream(where / "names.dat", std::ios::binary) << "ubouboubouboubo";
    std::ofstream(where / "score.dat", std::ios::binary).write("\0\0\0\0\0\0\0\0\0\0", 10);
    return where;
}

// A press as a player's thumb makes it: held for some frames, then let go.
class Pad : public testing::VirtualPad {
public:
    void tap(SDL_GameControllerButton b) {
        set(b, true);
        std::this_thread::sleep_for(150ms);
        set(b, false);
        std::this_thread::sleep_for(200ms);
    }
};

using testing::waitFor;

TEST(PadGame, AWholeGameWithThePadAloneReplaysTheSameWithItsPause) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    ::setenv("SDL_JOYSTICK_HIDAPI", "0", 1);
    ::setenv("SDL_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT", "0x0000/0x0000", 1);
    const testing::ScratchDirectory scratch{"pad-game"};
    const fs::path root = scratch.path();
    const fs::path live = freshGameDir(root / "live");
    const fs::path again = freshGameDir(root / "again");
    const fs::path recording = root / "game.rec";

    std::atomic<bool> drove{false};
    std::string steps;  // what the driver did, for a failure's message
    {
        GameDirectory files(live);
        std::string error;
        auto window = makeSdlHost(files, WindowOptions{}, error);
        ASSERT_TRUE(window) << error;
        Pad pad;
        ASSERT_TRUE(pad.ok()) << SDL_GetError();
        PlayWatch watch(*window);
        os::NewFile out;
        ASSERT_TRUE(out.create(recording, error)) << error;
        RecordingHost recorder(watch, std::move(out));
        Pc pc(recorder, files);
        ProgramFlow program(pc);

        int shotNumber = 0;
        auto shot = [&](const char* name) {
            if (std::getenv("ZARKON_PAD_GAME_SHOTS") == nullptr) return;
            const auto rgb = displayToRgb(pc.videoMemory().data(), pc.dac().data());
            std::string ignored;
            writePng(fs::path(std::getenv("ZARKON_PAD_GAME_SHOTS")) /
                         (std::to_string(++shotNumber) + "-" + name + ".png"),
                     rgb.data(), kDisplayWidth, kDisplayHeight, ignored);
        };
        std::thread driver([&] {
            // The title, then the menu fades in: A on START NEW GAME, again
            // until the game has begun (a busy computer shows the title longer).
            std::this_thread::sleep_for(4s);
            for (int i = 0; i < 15 && !watch.inPlay; ++i) {
                pad.tap(SDL_CONTROLLER_BUTTON_A);
                waitFor([&] { return watch.inPlay.load(); }, 2s);
            }
            if (!watch.inPlay) return;
            steps += "play;";
            shot("play");
            std::this_thread::sleep_for(3s);
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.keysym.scancode = SDL_SCANCODE_PAUSE;
            SDL_PushEvent(&e);
            std::this_thread::sleep_for(1500ms);
            shot("paused");
            pad.tap(SDL_CONTROLLER_BUTTON_B);  // ends the pause, no jump
            steps += "paused;";
            shot("resumed");
            // A few shots, then jump about (B held) among all the rocks until
            // the shields of the three ships have run out.
            pad.tap(SDL_CONTROLLER_BUTTON_A);
            pad.tap(SDL_CONTROLLER_BUTTON_A);
            pad.set(SDL_CONTROLLER_BUTTON_B, true);  // jump about, into rock after rock
            for (int i = 0; watch.inPlay && i < 1000; ++i) std::this_thread::sleep_for(250ms);
            pad.set(SDL_CONTROLLER_BUTTON_B, false);
            if (watch.inPlay) return;
            steps += "game over;";
            shot("gameover");
            std::this_thread::sleep_for(5s);  // Game Over, then the initials' page
            shot("entry");
            pad.tap(SDL_CONTROLLER_BUTTON_Y);  // the letters, at A
            shot("letters");
            pad.tap(SDL_CONTROLLER_BUTTON_A);
            pad.tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
            pad.tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
            pad.tap(SDL_CONTROLLER_BUTTON_A);  // C
            pad.tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
            pad.tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
            pad.tap(SDL_CONTROLLER_BUTTON_A);  // E
            pad.tap(SDL_CONTROLLER_BUTTON_B);  // the letters close
            steps += "initials;";
            shot("initials");
            std::this_thread::sleep_for(3s);  // the high scores
            shot("table");
            pad.tap(SDL_CONTROLLER_BUTTON_A);  // any key: the menu
            std::this_thread::sleep_for(3s);
            shot("menu");
            // The window closed: the program ends, every file saved.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            drove = true;
        });
        std::thread guard([&] {
            // A game that never ends is closed, and the test fails below.
            if (!waitFor([&] { return drove.load(); }, 270s)) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        });
        try {
            program.run();
        } catch (const ProgramExit&) {
        }
        driver.join();
        guard.join();
        if (!drove) {
            const auto rgb = displayToRgb(pc.videoMemory().data(), pc.dac().data());
            std::string ignored;
            writePng(root / "last.png", rgb.data(), kDisplayWidth, kDisplayHeight, ignored);
        }
        std::string failure;
        EXPECT_TRUE(recorder.finish(failure)) << failure;
    }
    ASSERT_TRUE(drove) << "the driver got as far as: " << steps << "; the last picture is "
                       << (root / "last.png").string();
    const std::string names = readAll(live / "names.dat");
    EXPECT_EQ(names.substr(0, 3), "ACE") << names << " (the driver did: " << steps << ")";

    // Played back elsewhere, it is the same game to the byte.
    GameDirectory files(again);
    testing::TestHost quiet;
    std::string error;
    auto player = ReplayHost::open(recording, quiet, error);
    ASSERT_TRUE(player) << error;
    Pc pc(*player, files);
    ProgramFlow program(pc);
    EXPECT_NO_THROW({
        try {
            program.run();
        } catch (const ProgramExit&) {
        }
    });
    EXPECT_EQ(readAll(again / "names.dat"), names);
    EXPECT_EQ(readAll(again / "score.dat"), readAll(live / "score.dat"));
}

}  // namespace
}  // namespace zarkon

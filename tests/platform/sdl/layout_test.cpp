// The letters of a French keyboard in the window: an X server of its own
// (Xvfb) with the fr keymap (setxkbmap), the keys pressed through the X
// server (xdotool), and the game's own initials entry storing what was typed.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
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

#include "platform/pc/pc.h"
#include "platform/sdl/sdl_host.h"
#include "screens/high_score_screens.h"
#include "session/high_score_table.h"
#include "session/machine.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/wait_for.h"
#include "tests/support/xvfb.h"

// SDL's X11 driver brings in D-Bus, which keeps a buffer for the life of the
// process; the leak checker of the sanitizer build is told it is no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace zarkon {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// An X server of its own on a free display, for as long as the test lasts.
using testing::Xvfb;

// Between the game and the window: counts the game's looks for keys.
class InputWatch : public HostOver {
public:
    explicit InputWatch(Host& inner) : HostOver(inner) {}
    std::int64_t epochSeconds() const override { return inner_.epochSeconds(); }
    void takeInput(std::uint64_t now, std::vector<std::uint8_t>& codes,
                   std::vector<std::uint8_t>& characters) override {
        ++looks;
        inner_.takeInput(now, codes, characters);
    }
    std::uint64_t nextInputMicros(std::uint64_t now) override {
        return inner_.nextInputMicros(now);
    }
    JoystickState joystick(std::uint64_t now) override { return inner_.joystick(now); }
    std::atomic<int> looks{0};
};

TEST(KeyboardLayout, FrenchInitialsAreStoredAsTyped) {
    Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", x.display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(run("setxkbmap -display " + x.display() + " fr"));
    const testing::ScratchDirectory scratch{"layout"};
    const fs::path dir = scratch.path();
    fs::copy(ZARKON_GAME_DIR, dir, fs::copy_options::recursive);
    for (const char* f : {"names.dat", "score.dat", "settings.ini"}) fs::remove(dir / f);

    GameDirectory files(dir);
    std::string error;
    auto window = makeSdlHost(files, WindowOptions{}, error);
    ASSERT_TRUE(window) << error;
    InputWatch watch(*window);
    Pc pc(watch, files);
    Machine machine(pc);
    HighScoreTable table;
    table.loadHighScores(files);

    // The keys where a US keyboard has q, w and e type a, z and e here; the
    // last two are typed with Shift, and z is the last letter there is.
    // The entry throws away the keys that came before it, so they are typed
    // once it has looked for keys a while (its page fading in); the space
    // after them, read in turn, leaves the high scores.
    std::thread typist([&] {
        if (!testing::waitFor([&] { return watch.looks.load() >= 20; }))
            ADD_FAILURE() << "waited " << testing::kPatience.count()
                          << " s for the entry to look for keys, and it looked "
                          << watch.looks.load() << " times";
        run("xdotool search --sync --name '^ZARKON$' windowfocus --sync key a Z E space");
    });
    enterHighScore(machine, table, 60000);
    typist.join();
    std::ifstream in(dir / "names.dat", std::ios::binary);
    const std::string names((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(names.substr(0, 3), "aZE");
    window.reset();
}

}  // namespace
}  // namespace zarkon

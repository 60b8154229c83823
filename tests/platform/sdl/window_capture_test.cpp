// The window as a player sees it: the program run on its own X server
// (Xvfb), its window read back pixel by pixel and set beside the F12
// screenshot of the same moment.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_video.h"
#include "tests/platform/sdl/sharp_reference.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/wait_for.h"
#include "tests/support/xvfb.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Rgb {
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;  // 3 bytes a pixel
    const std::uint8_t* at(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * w + x) * 3];
    }
};

bool readPng(const fs::path& file, Rgb& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return false;
    image.format = PNG_FORMAT_RGB;
    out.w = static_cast<int>(image.width);
    out.h = static_cast<int>(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
}

pid_t spawn(const std::vector<std::string>& args, const fs::path& log) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (!log.empty()) {
        std::FILE* f = std::fopen(log.c_str(), "w");
        if (f != nullptr) {
            ::dup2(fileno(f), 1);
            ::dup2(fileno(f), 2);
        }
    }
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// An X server of its own, on whichever display is free, for as long as the
// test lasts.
using testing::Xvfb;

class WindowCapture : public ::testing::Test {
protected:
    testing::ScratchDirectory scratch{"capture"};
    void SetUp() override {
        dir = scratch.path();
        fs::create_directories(dir / "game");
        for (const auto& entry : fs::directory_iterator(ZARKON_GAME_DIR)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".zkn" || name == "zarkon.dat")
                fs::copy_file(entry.path(), dir / "game" / name);
        }
    }
    void TearDown() override { endGame(); }

    // Starts the program on `x` and waits for its window; its X id in
    // `window`.
    void startWindow(const Xvfb& x, const std::vector<std::string>& options) {
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        ::setenv("DISPLAY", x.display().c_str(), 1);
        std::vector<std::string> args = {ZARKON_PROGRAM, "--dir", (dir / "game").string(),
                                         "--nosound", "--verbose"};
        args.insert(args.end(), options.begin(), options.end());
        game = spawn(args, dir / "game.log");
        const std::string find =
            "xdotool search --name '^ZARKON$' > " + (dir / "window").string() + " 2>/dev/null";
        ASSERT_TRUE(testing::waitFor([&] { return run(find); }, testing::kPatience, 100ms))
            << "waited " << testing::kPatience.count()
            << " s for a window named ZARKON, and none opened";
        std::ifstream in(dir / "window");
        std::getline(in, window);
    }

    // F12 pressed in the window, and the picture it wrote; empty when none
    // came within the deadline.
    fs::path f12Picture() {
        if (!run("xdotool windowfocus --sync " + window + " key F12")) return {};
        fs::path found;
        testing::waitFor([&] {
            for (const auto& entry : fs::directory_iterator(dir / "game")) {
                const std::string name = entry.path().filename().string();
                // Written whole under its name at the end (a temporary first).
                if (name.starts_with("zarkon-") && name.ends_with(".png")) found = entry.path();
            }
            return !found.empty();
        });
        return found;
    }
    // The menu's speed bar: the bottom row from x = 20 in one bright colour.
    static bool showsTheMenu(const Rgb& shot) {
        if (shot.w != 320 || shot.h != 200) return false;
        const std::uint8_t* bar = shot.at(20, 199);
        if (std::max({bar[0], bar[1], bar[2]}) < 150) return false;
        for (int x = 21; x < 80; ++x)
            if (!std::equal(bar, bar + 3, shot.at(x, 199))) return false;
        return true;
    }

    // Ends the program as the desktop does when its window is closed, and
    // waits for it.
    void endGame() {
        if (game <= 0) return;
        ::kill(game, SIGTERM);
        ::waitpid(game, nullptr, 0);
        game = -1;
    }

    // What a command prints.
    std::string output(const std::string& command) {
        const fs::path out = dir / "output.txt";
        if (!run(command + " > " + out.string() + " 2>&1")) return "(failed: " + command + ")";
        std::ifstream in(out);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Starts the program in a window filling the X screen, waits until the
    // menu stands still, takes an F12 screenshot and reads the screen.
    void showMenu(const Xvfb& x, std::vector<std::string> options, Rgb& screen, Rgb& shot) {
        startWindow(x, options);
        if (HasFatalFailure()) return;
        // The title stands still for two seconds too: F12 on a still screen
        // until the game's own picture is the menu (its speed bar along the
        // bottom row), however long a busy computer takes to get there.
        Rgb last;
        std::string seen = "no still screen";
        const bool menu = testing::waitFor(
            [&] {
                if (!run("import -display " + x.display() + " -window root " +
                         (dir / "screen.png").string()) ||
                    !readPng(dir / "screen.png", screen))
                    return false;
                const bool still = screen.pixels == last.pixels;
                last = screen;
                if (!still) return false;
                const fs::path png = f12Picture();
                if (png.empty()) return false;
                const bool read = readPng(png, shot);
                fs::remove(png);
                seen = read ? (showsTheMenu(shot) ? "the menu" : "a still screen, not the menu")
                            : "an F12 picture that cannot be read";
                return read && showsTheMenu(shot);
            },
            testing::kPatience, 300ms);
        ASSERT_TRUE(menu) << "waited " << testing::kPatience.count()
                          << " s for the menu standing still, and saw " << seen;
        ASSERT_TRUE(run("import -display " + x.display() + " -window root " +
                        (dir / "screen.png").string()));
        ASSERT_TRUE(readPng(dir / "screen.png", screen));
        std::ifstream log(dir / "game.log");
        said = {std::istreambuf_iterator<char>(log), {}};
    }

    // Every screen pixel of the picture is the shot's pixel of its block;
    // every pixel around it is black.
    static void expectBlocks(const Rgb& screen, const Rgb& shot, const IntegerFit& fit) {
        ASSERT_EQ(shot.w, 320);
        ASSERT_EQ(shot.h, 200);
        const DisplayRect r = fit.rect;
        int wrong = 0;
        for (int y = 0; y < screen.h && wrong < 10; ++y)
            for (int x = 0; x < screen.w && wrong < 10; ++x) {
                const bool inside = x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
                static const std::uint8_t black[3] = {0, 0, 0};
                const std::uint8_t* want =
                    inside ? shot.at((x - r.x) / fit.scaleX, (y - r.y) / fit.scaleY) : black;
                if (!std::equal(want, want + 3, screen.at(x, y))) {
                    ADD_FAILURE() << "screen pixel " << x << "," << y
                                  << " is not its block's colour";
                    ++wrong;
                }
            }
        // And the shot is a real picture, not one colour.
        int changes = 0;
        for (int x = 1; x < 320; ++x)
            changes += !std::equal(shot.at(x, 100), shot.at(x, 100) + 3, shot.at(x - 1, 100));
        EXPECT_GT(changes, 10);
    }

    // How many screen columns and rows each source pixel takes, measured on
    // the screen alone: the lengths of the runs of equal columns (rows)
    // across the picture, each a whole number of blocks of one size.
    static void expectRuns(const Rgb& screen, const DisplayRect& r, int scaleX, int scaleY) {
        auto sameColumn = [&](int a, int b) {
            for (int y = r.y; y < r.y + r.h; ++y)
                if (!std::equal(screen.at(a, y), screen.at(a, y) + 3, screen.at(b, y)))
                    return false;
            return true;
        };
        auto sameRow = [&](int a, int b) {
            return std::equal(screen.at(r.x, a), screen.at(r.x, a) + 3 * r.w, screen.at(r.x, b));
        };
        int run = 1;
        for (int x = r.x + 1; x <= r.x + r.w; ++x) {
            if (x < r.x + r.w && sameColumn(x, x - 1)) {
                ++run;
                continue;
            }
            EXPECT_EQ(run % scaleX, 0) << "a run of " << run << " columns ending at " << x;
            EXPECT_EQ((x - r.x) % scaleX, 0) << "a column block ends at " << x;
            run = 1;
        }
        run = 1;
        for (int y = r.y + 1; y <= r.y + r.h; ++y) {
            if (y < r.y + r.h && sameRow(y, y - 1)) {
                ++run;
                continue;
            }
            EXPECT_EQ(run % scaleY, 0) << "a run of " << run << " rows ending at " << y;
            EXPECT_EQ((y - r.y) % scaleY, 0) << "a row block ends at " << y;
            run = 1;
        }
    }

    // Sharp: the whole 4:3 area filled, nothing around it; each screen
    // pixel inside a block is the shot's pixel of that block, each at a
    // block's edge lies between the shot's pixels beside it.
    static void expectSharp(const Rgb& screen, const Rgb& shot) {
        ASSERT_EQ(shot.w, 320);
        ASSERT_EQ(shot.h, 200);
        const DisplayRect r = fitDisplay(screen.w, screen.h);
        const IntegerFit blocks = integerFit(screen.w, screen.h);
        static const std::uint8_t black[3] = {0, 0, 0};
        // mixed: unlike each pixel beside it, a blend and not a copy of one.
        int wrong = 0, whole = 0, blended = 0, mixed = 0;
        for (int y = 0; y < screen.h && wrong < 10; ++y)
            for (int x = 0; x < screen.w && wrong < 10; ++x) {
                const std::uint8_t* got = screen.at(x, y);
                if (x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) {
                    if (!std::equal(black, black + 3, got)) {
                        ADD_FAILURE() << "screen pixel " << x << "," << y << " outside the picture";
                        ++wrong;
                    }
                    continue;
                }
                const SharpPlace c = sharpPlace(x - r.x, r.w, 320, blocks.scaleX);
                const SharpPlace w = sharpPlace(y - r.y, r.h, 200, blocks.scaleY);
                if (c.whole() && w.whole()) {
                    ++whole;
                    const std::uint8_t* want = shot.at(c.first, w.first);
                    if (!std::equal(want, want + 3, got)) {
                        ADD_FAILURE()
                            << "screen pixel " << x << "," << y << " is not its block's colour";
                        ++wrong;
                    }
                    continue;
                }
                ++blended;
                const std::uint8_t* around[4] = {
                    shot.at(c.first, w.first), shot.at(c.second, w.first),
                    shot.at(c.first, w.second), shot.at(c.second, w.second)};
                bool copy = false;
                for (const std::uint8_t* a : around) copy = copy || std::equal(a, a + 3, got);
                mixed += !copy;
                if (!channelsBetween(got, around, 4, 3)) {
                    ADD_FAILURE() << "screen pixel " << x << "," << y
                                  << " is not between the pixels beside it";
                    ++wrong;
                }
            }
        EXPECT_GT(whole, r.w * r.h / 2);
        EXPECT_GT(mixed, blended / 10) << blended << " pixels at edges";
    }

    fs::path dir;
    pid_t game = -1;
    std::string window;
    std::string said;
};

TEST_F(WindowCapture, IntegerScalingAt960x720GivesThreeByThreeBlocks) {
    Xvfb x(960, 720);
    Rgb screen, shot;
    showMenu(x, {"--renderer", "framebuffer", "--scaling", "integer", "--scale", "3"}, screen,
             shot);
    if (HasFatalFailure()) return;
    EXPECT_NE(said.find("framebuffer path, integer"), std::string::npos) << said;
    ASSERT_EQ(screen.w, 960);
    const IntegerFit fit = integerFit(960, 720);
    ASSERT_EQ(fit.scaleX, 3);
    ASSERT_EQ(fit.scaleY, 3);
    expectBlocks(screen, shot, fit);
    expectRuns(screen, fit.rect, 3, 3);
}

TEST_F(WindowCapture, IntegerScalingAt1920x1080GivesFourByFiveBlocks) {
    Xvfb x(1920, 1080);
    // A window the size of the screen, as the settings file remembers it.
    std::ofstream(dir / "game" / "settings.ini") << "window_width=1920\nwindow_height=1080\n";
    Rgb screen, shot;
    showMenu(x, {"--renderer", "framebuffer", "--scaling", "integer"}, screen, shot);
    if (HasFatalFailure()) return;
    ASSERT_EQ(screen.w, 1920);
    const IntegerFit fit = integerFit(1920, 1080);
    ASSERT_EQ(fit.scaleX, 4);
    ASSERT_EQ(fit.scaleY, 5);
    expectBlocks(screen, shot, fit);
    expectRuns(screen, fit.rect, 4, 5);
}

// Sharp is the default: at 960x720 columns of three (whole) and rows of
// three with a blended fourth here and there; at 1920x1080 blocks of 4x5
// and blends both ways, filling the 1440x1080 area between bars.
TEST_F(WindowCapture, SharpScalingIsWholeBlocksAndABlendedFraction) {
    for (const auto& [w, h] : {std::pair{960, 720}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        Xvfb x(w, h);
        std::ofstream(dir / "game" / "settings.ini")
            << "window_width=" << w << "\nwindow_height=" << h << "\n";
        Rgb screen, shot;
        showMenu(x, {"--renderer", "framebuffer"}, screen, shot);
        if (HasFatalFailure()) return;
        EXPECT_NE(said.find("framebuffer path, sharp"), std::string::npos) << said;
        ASSERT_EQ(screen.w, w);
        expectSharp(screen, shot);
        endGame();
        fs::remove(dir / "game" / "zarkon-0001.png");
    }
}

TEST_F(WindowCapture, NearestScalingFillsTheFourByThreeArea) {
    Xvfb x(960, 720);
    Rgb screen, shot;
    showMenu(x, {"--renderer", "framebuffer", "--scaling", "nearest", "--scale", "3"}, screen,
             shot);
    if (HasFatalFailure()) return;
    // Rows 3 or 4 high, columns 3 wide: each screen pixel is the shot's
    // pixel its position falls in.
    int wrong = 0;
    for (int y = 0; y < 720 && wrong < 10; ++y)
        for (int x = 0; x < 960 && wrong < 10; ++x) {
            const std::uint8_t* want = shot.at(x * 320 / 960, y * 200 / 720);
            if (!std::equal(want, want + 3, screen.at(x, y))) {
                ADD_FAILURE() << "screen pixel " << x << "," << y;
                ++wrong;
            }
        }
}

// Desktops match the window to its launcher: its class is the desktop
// entry's name, as the entry itself says.
TEST_F(WindowCapture, TheWindowsClassIsTheDesktopEntrysName) {
    std::ifstream entry(fs::path(ZARKON_SOURCE_DIR) / "dist" / "io.zarkon.Zarkon.desktop.in");
    const std::string text{std::istreambuf_iterator<char>(entry), {}};
    EXPECT_NE(text.find("\nStartupWMClass=io.zarkon.Zarkon\n"), std::string::npos) << text;
    Xvfb x(960, 720);
    startWindow(x, {});
    if (HasFatalFailure()) return;
    EXPECT_EQ(output("xprop -display " + x.display() + " -id " + window + " WM_CLASS"),
              "WM_CLASS(STRING) = \"io.zarkon.Zarkon\", \"io.zarkon.Zarkon\"\n");
}

// Where the window was moved to is where it opens the next time; a place
// on no display (one unplugged since) gives the middle of the primary.
TEST_F(WindowCapture, TheWindowOpensWhereItWasLeft) {
    Xvfb x(1920, 1080);
    std::ofstream(dir / "game" / "settings.ini") << "window_width=640\nwindow_height=480\n";
    auto position = [&] {
        return output("xdotool getwindowgeometry " + window + " | grep Position | cut -d' ' -f4");
    };
    startWindow(x, {});
    if (HasFatalFailure()) return;
    EXPECT_EQ(position(), "640,300\n") << "a first window is centred";
    ASSERT_TRUE(run("xdotool windowmove --sync " + window + " 100 200"));
    std::this_thread::sleep_for(300ms);
    endGame();
    std::ifstream in(dir / "game" / "settings.ini");
    const std::string saved{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(saved, "window_width=640\nwindow_height=480\nwindow_x=100\nwindow_y=200\n") << saved;

    startWindow(x, {});
    if (HasFatalFailure()) return;
    EXPECT_EQ(position(), "100,200\n");
    endGame();

    std::ofstream(dir / "game" / "settings.ini")
        << "window_width=640\nwindow_height=480\nwindow_x=5000\nwindow_y=-3000\n"
           "window_display=3\n";
    startWindow(x, {});
    if (HasFatalFailure()) return;
    EXPECT_EQ(position(), "640,300\n");
}

}  // namespace
}  // namespace zarkon

// The real program, run headless from its first instruction: the title
// picture, the main menu, and leaving through EXIT TO DOS.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "gfx/frame_buffer_kit.h"
#include "gfx/gif_loader.h"
#include "gfx/text_renderer.h"
#include "tests/support/game_data.h"
#include "tests/support/png_reader.h"
#include "tests/support/program_runner.h"
#include "tests/support/screenshot_checks.h"
#include "tests/support/test_host.h"

namespace zarkon {
namespace {

using testing::dacToByte;
using testing::ProgramRun;
using testing::readPng;
using testing::RgbImage;
using testing::shown;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testing::gameDataBuilt()); }
};

TEST_F(StartupTest, TitleThenMenuThenExitToDos) {
    ProgramRun run("startup");
    const int code = run.run(
        "wait 2500\n"  // the title has faded in; the menu comes at 2.92 s
        "shot title\n"
        "wait 3000\n"
        "shot menu\n"
        "tap Up\n"  // from START NEW GAME up to EXIT TO DOS
        "wait 100\n"
        "shot exit-highlighted\n"
        "tap Enter\n"
        "wait 2000\n",
        "--final-shot '" + (run.shotsDir() / "after-exit.png").string() + "'");
    ASSERT_EQ(code, 0) << run.output();

    // The title: the picture with "ZARKON" drawn over it, exactly.
    testing::TestHost host;
    GameDirectory data(ZARKON_GAME_DIR);
    Pc pc(host, data);
    FrameBufferKit kit(pc);
    ScreenBuffer expected{};
    Palette palette{};
    kit.setDrawTarget(expected);
    ASSERT_EQ(loadGif(data, "3.zkn", &expected, &palette), 1);
    TextRenderer text(kit);
    ASSERT_EQ(text.loadFont(data, "1.zkn"), 1);
    text.setTextColour(2);
    text.setTextPosition(125, 20);
    text.drawText("ZARKON");

    auto title = readPng(run.shot("title"));
    ASSERT_TRUE(title.has_value());
    ASSERT_EQ(title->width, 320);
    ASSERT_EQ(title->height, 200);
    int differing = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (!(title->at(x, y) == shown(palette, expected[y * 320 + x]))) ++differing;
    EXPECT_EQ(differing, 0);

    // The menu: its panel, the highlight bar on START NEW GAME, the speed bar
    // of the default 20 ms (length 252: from x 20 to 272).
    Palette menuPalette{};
    ASSERT_EQ(loadGif(data, "4.zkn", nullptr, &menuPalette), 1);
    auto menu = readPng(run.shot("menu"));
    ASSERT_TRUE(menu.has_value());
    EXPECT_EQ(menu->at(82, 52), shown(menuPalette, 1));
    EXPECT_EQ(menu->at(87, 100), shown(menuPalette, 12));  // the frame
    EXPECT_EQ(menu->at(106, 61), shown(menuPalette, 0));   // highlight bar, entry 1
    EXPECT_EQ(menu->at(106, 141), shown(menuPalette, 1));  // no bar on entry 5 yet
    EXPECT_EQ(menu->at(20, 199), shown(menuPalette, 59));
    EXPECT_EQ(menu->at(272, 199), shown(menuPalette, 59));
    EXPECT_EQ(menu->at(273, 199), shown(menuPalette, 0));

    auto moved = readPng(run.shot("exit-highlighted"));
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->at(106, 141), shown(menuPalette, 0));
    EXPECT_EQ(moved->at(106, 61), shown(menuPalette, 1));

    // The program ends by itself after EXIT TO DOS, faded out and in text mode.
    auto after = readPng(run.shot("after-exit"));
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->at(160, 100), (RgbImage::Rgb{0, 0, 0}));
    EXPECT_EQ(after->at(82, 52), (RgbImage::Rgb{0, 0, 0}));
}

TEST_F(StartupTest, TheTitleFadesOutInItsOwnColours) {
    // The menu's picture is loaded before the title fades out; the fade must
    // still be the title's, every pixel at one level of its own colour.
    ProgramRun run("title-fade");
    const int code = run.run(
        "wait 2960\nshot fade-1\n"
        "wait 100\nshot fade-2\n"
        "wait 100\nshot fade-3\n"
        "wait 100\nshot fade-4\n"
        "wait 100\n");
    ASSERT_EQ(code, 0) << run.output();

    testing::ExpectedPage title("3.zkn");
    ASSERT_TRUE(title.loaded);
    title.text("1.zkn", 2, 125, 20, "ZARKON");
    auto atLevel = [&](int k, int index) {
        auto c = [&](int i) {
            return testing::dacToByte(
                static_cast<std::uint8_t>((k * title.palette[index * 3 + i]) >> 5));
        };
        return RgbImage::Rgb{c(0), c(1), c(2)};
    };
    int previousLevel = 32;
    for (const char* name : {"fade-1", "fade-2", "fade-3", "fade-4"}) {
        auto shot = readPng(run.shot(name));
        ASSERT_TRUE(shot.has_value()) << name;
        // The fade level this shot shows: the one with the fewest wrong pixels.
        int bestLevel = -1, fewest = 64000 + 1;
        for (int k = 0; k < 32; ++k) {
            int wrong = 0;
            for (int i = 0; i < 64000 && wrong < fewest; ++i)
                if (!(shot->at(i % 320, i / 320) == atLevel(k, title.page[i]))) ++wrong;
            if (wrong < fewest) {
                fewest = wrong;
                bestLevel = k;
            }
        }
        EXPECT_EQ(fewest, 0) << name << " at level " << bestLevel;
        EXPECT_GT(bestLevel, 0) << name << ": not in the fade";
        EXPECT_LT(bestLevel, previousLevel) << name << ": not fading out";
        previousLevel = bestLevel;
    }
}

TEST_F(StartupTest, ScriptErrorStopsTheRunBeforeItStarts) {
    ProgramRun run("bad-script");
    const int code = run.run("wait 100\npress Hyperdrive\n");
    EXPECT_NE(code, 0);
    EXPECT_NE(run.output().find(":2"), std::string::npos) << run.output();
    EXPECT_FALSE(std::filesystem::exists(run.gameDir() / "speed.dat"));
}

TEST_F(StartupTest, MissingSpritePackIsTheOneFatalError) {
    ProgramRun run("no-sprites");
    std::filesystem::resize_file(run.gameDir() / "zarkon.dat", 5000);
    const int code = run.run("wait 5000\n");
    EXPECT_EQ(code, 1);
    EXPECT_NE(run.output().find("zarkon.dat"), std::string::npos) << run.output();
    EXPECT_NE(run.output().find("5000"), std::string::npos) << run.output();
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(StartupTest, ExitCodesAndMessagesOfTheCommandLine) {
    ProgramRun run("command-line");
    std::ofstream(run.root() / "bad.txt") << "wait 100\npress Hyperdrive\n";
    std::ofstream(run.root() / "bad.rec") << "not a recording\n";
    // Read only by --keys here: a set of keys that would lock the player out.
    std::ofstream(run.gameDir() / "settings.ini") << "key_fire=Enter,NumpadEnter\nkey_jump=f9\n";
    struct Case {
        std::string args;
        int code;
        std::string out;  // expected in standard output
        std::string err;  // expected in standard error
    };
    const std::string bad = "'" + (run.root() / "bad.txt").string() + "'";
    const Case cases[] = {
        {"--help", 0, "exit codes: 0 a normal end; 1 the game cannot run", ""},
        // The keys in force and the lines not used, on standard output only.
        {"--keys", 0,
         "  key_fire (fire)                           Space\n"
         "  key_jump (jump)                           ControlLeft\n",
         ""},
        {"--keys", 0,
         " not used:\n"
         "  line 1: not used: it would leave key_enter (choose in the menus) without a key; "
         "key_fire keeps its default Space\n"
         "  line 2: no key is called f9; did you mean F9?; key_jump keeps its default\n",
         ""},
        {"--frobnicate", 2, "", "zarkon: unknown option --frobnicate\nTry 'zarkon --help'"},
        {"--fulscreen", 2, "", "zarkon: unknown option --fulscreen; did you mean --fullscreen?\n"},
        {"--version foo", 2, "", "zarkon: zarkon takes no file names or other words: 'foo'\n"},
        {"--headless", 2, "", "zarkon: --headless needs --script FILE or --replay FILE\n"},
        {"--headless --script " + bad, 2, "",
         "zarkon: " + (run.root() / "bad.txt").string() + ":2"},
        {"--headless --replay '" + (run.root() / "bad.rec").string() + "'", 2, "", "zarkon: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto out = run.root() / "stdout.txt";
        const auto err = run.root() / "stderr.txt";
        const std::string command = std::string("'") + ZARKON_PROGRAM + "' --dir '" +
                                    run.gameDir().string() + "' " + c.args + " > '" + out.string() +
                                    "' 2> '" + err.string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.code);
        const std::string said = fileText(out), complained = fileText(err);
        if (c.out.empty())
            EXPECT_EQ(said, "");
        else
            EXPECT_NE(said.find(c.out), std::string::npos) << said;
        if (c.err.empty())
            EXPECT_EQ(complained, "");
        else
            EXPECT_EQ(complained.find(c.err), 0u) << complained;
    }
}

}  // namespace
}  // namespace zarkon

// The real program, run headless through its menu and screens: the game
// speed, the choice of input device, the high-score pages, the help page,
// a game that earns a place in the table, and a game directory in which
// nothing can be saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

namespace fs = std::filesystem;
using testing::dacToByte;
using testing::ProgramRun;
using testing::readPng;
using testing::RgbImage;

using testing::Bytes;
using testing::countColour;
using testing::differing;
using testing::ExpectedPage;
using testing::fileBytes;
using testing::shown;
using testing::writeBytes;

Bytes textBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The view screen of a table, rows given as (initials, score text).
ScreenBuffer highScoreView(const std::vector<std::pair<std::string, std::string>>& rows) {
    ExpectedPage expected;
    expected.framedPage(90, 20, "HIGH SCORES");
    expected.font("2.zkn");
    expected.text(12, 90, 40, "THE BEST OF THE BEST");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto y = static_cast<std::int16_t>(75 + 25 * i);
        expected.text(14, 60, y, rows[i].first + "\n");
        expected.text(14, 200, y, rows[i].second);
    }
    return expected.page;
}

class ScreensE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testing::gameDataBuilt());
        GameDirectory data(ZARKON_GAME_DIR);
        // Every picture brings the same fixed colours 0..63, so the menu
        // picture's palette tells how any screen's text and frames show.
        ASSERT_EQ(loadGif(data, "4.zkn", nullptr, &palette), 1);
    }

    RgbImage shot(const ProgramRun& run, const std::string& name) {
        auto image = readPng(run.shot(name));
        EXPECT_TRUE(image.has_value()) << "no shot " << name << "\n" << run.output();
        if (!image) return RgbImage{320, 200, Bytes(320 * 200 * 3, 0)};
        EXPECT_EQ(image->width, 320);
        EXPECT_EQ(image->height, 200);
        return *image;
    }

    RgbImage::Rgb colour(int index) const { return shown(palette, index); }

    // The menu with its panel and frame, the highlight bar on `item`.
    void expectMenu(const RgbImage& menu, int item) {
        EXPECT_EQ(menu.at(82, 52), colour(1));    // the panel
        EXPECT_EQ(menu.at(87, 100), colour(12));  // the frame
        for (int k = 1; k <= 5; ++k) {
            const int barTop = 60 + 20 * (k - 1);
            EXPECT_EQ(menu.at(106, barTop + 1), colour(k == item ? 0 : 1)) << "entry " << k;
        }
    }

    // The speed bar on row 199: colour 59 from x 20 to `end`, black to 300.
    void expectSpeedBar(const RgbImage& menu, int end) {
        EXPECT_EQ(countColour(menu, 20, 199, end, 199, colour(59)), end - 19) << "bar to " << end;
        EXPECT_EQ(countColour(menu, end + 1, 199, 300, 199, colour(0)), 300 - end)
            << "bar to " << end;
    }

    Palette palette{};
};

// Start-up until the menu has faded in, with room to spare.
constexpr const char* kUntilMenu = "wait 4500\n";

TEST_F(ScreensE2eTest, SpeedKeysMoveTheBarAndTheChoiceIsSavedForTheNextRun) {
    ProgramRun run("speed");
    const int code = run.run(std::string(kUntilMenu) +
                             "shot speed-20\n"
                             "tap F9\nwait 100\ntap F9\nwait 100\n"
                             "shot speed-30\n"
                             "tap F10\nwait 100\n"
                             "shot speed-25\n"
                             "tap Up\nwait 100\ntap Enter\nwait 2000\n");
    ASSERT_EQ(code, 0) << run.output();
    EXPECT_EQ(fileBytes(run.gameDir() / "speed.dat"), (Bytes{0x19, 0x00}));

    // Length trunc((200 - delay) / 200 * 280) from x 20.
    expectSpeedBar(shot(run, "speed-20"), 272);
    expectSpeedBar(shot(run, "speed-30"), 258);
    const RgbImage at25 = shot(run, "speed-25");
    expectSpeedBar(at25, 265);
    expectMenu(at25, 1);

    // The next run starts at the speed that was chosen.
    ASSERT_EQ(
        run.run(std::string(kUntilMenu) + "shot again\ntap Up\nwait 100\ntap Enter\nwait 2000\n"),
        0)
        << run.output();
    expectSpeedBar(shot(run, "again"), 265);
    EXPECT_EQ(fileBytes(run.gameDir() / "speed.dat"), (Bytes{0x19, 0x00}));
}

TEST_F(ScreensE2eTest, JoystickChosenIsKeptAndEscapeAtItsCalibrationLeadsBackToTheMenu) {
    ProgramRun run("joystick");
    const int code = run.run(std::string(kUntilMenu) +
                             "tap Down\nwait 50\ntap Down\nwait 50\ntap Down\nwait 50\n"
                             "tap Enter\nwait 1500\n"  // CONFIGURATION
                             "shot configuration\n"
                             "tap Down\nwait 50\ntap Enter\nwait 100\n"  // JOYSTICK
                             "shot joystick\n"
                             "tap Escape\nwait 1500\n"
                             "shot back\n"
                             "tap Down\nwait 50\ntap Enter\nwait 2000\n");  // EXIT TO DOS
    ASSERT_EQ(code, 0) << run.output();
    EXPECT_EQ(fileBytes(run.gameDir() / "config.dat"), (Bytes{0x01, 0x00}));

    // On opening: the bar on KEYBOARD with the keyboard's mark drawn again
    // in the highlight colour, nothing left of JOYSTICK.
    const RgbImage opened = shot(run, "configuration");
    EXPECT_EQ(opened.at(106, 61), colour(0));
    EXPECT_EQ(opened.at(106, 81), colour(1));
    EXPECT_GT(countColour(opened, 130, 60, 148, 72, colour(14)), 0);
    EXPECT_EQ(countColour(opened, 130, 80, 148, 92, colour(1)), 19 * 13);

    // After Enter on JOYSTICK: the bar and the mark, in the highlight
    // colour, at the JOYSTICK row; the keyboard row shows its label only.
    const RgbImage chosen = shot(run, "joystick");
    EXPECT_EQ(chosen.at(106, 81), colour(0));
    EXPECT_EQ(chosen.at(106, 61), colour(1));
    EXPECT_GT(countColour(chosen, 130, 80, 148, 92, colour(14)), 0);
    EXPECT_EQ(countColour(chosen, 130, 80, 148, 92, colour(3)), 0);
    EXPECT_EQ(countColour(chosen, 130, 60, 148, 72, colour(1)), 19 * 13);
    EXPECT_GT(countColour(chosen, 150, 60, 220, 72, colour(3)), 0);  // "KEYBOARD"

    // Escape: back to the menu, CONFIGURATION still highlighted.
    expectMenu(shot(run, "back"), 4);

    // The next run plays with the joystick: START NEW GAME asks for the
    // stick's centre in the bottom strip, and Escape there starts no game.
    ASSERT_EQ(run.run(std::string(kUntilMenu) + "tap Enter\nwait 500\n"
                                                "shot prompt\n"
                                                "tap Escape\nwait 1500\n"
                                                "shot escaped\n"
                                                "tap Up\nwait 50\ntap Enter\nwait 2000\n"),
              0)
        << run.output();
    const RgbImage prompt = shot(run, "prompt");
    const int promptInk = countColour(prompt, 0, 180, 319, 199, colour(14));
    EXPECT_GT(promptInk, 0);
    EXPECT_EQ(promptInk + countColour(prompt, 0, 180, 319, 199, colour(0)), 320 * 20)
        << "only the prompt on black: no speed bar, no key labels";
    EXPECT_EQ(prompt.at(82, 52), colour(1));  // the menu stays behind it

    const RgbImage escaped = shot(run, "escaped");
    expectMenu(escaped, 1);
    expectSpeedBar(escaped, 272);
    EXPECT_EQ(countColour(escaped, 0, 180, 319, 199, colour(14)), 0);
    EXPECT_EQ(fileBytes(run.gameDir() / "config.dat"), (Bytes{0x01, 0x00}));
}

TEST_F(ScreensE2eTest, HighScoresShowTheDefaultTableAndAnyKeyLeaves) {
    ProgramRun run("high-scores");
    const int code = run.run(std::string(kUntilMenu) +
                             "tap Down\nwait 50\ntap Down\nwait 50\ntap Enter\nwait 1500\n"
                             "shot table\n"
                             "tap Enter\nwait 1500\n"  // Enter leaves; the menu must not act on it
                             "shot back\n"
                             "tap Down\nwait 50\ntap Down\nwait 50\ntap Enter\nwait 2000\n");
    ASSERT_EQ(code, 0) << run.output();

    const RgbImage table = shot(run, "table");
    for (int x : {1, 100, 318}) {
        EXPECT_EQ(table.at(x, 1), colour(12)) << x;
        EXPECT_EQ(table.at(x, 199), colour(12)) << x;
    }
    for (int y : {1, 100, 199}) {
        EXPECT_EQ(table.at(1, y), colour(12)) << y;
        EXPECT_EQ(table.at(318, y), colour(12)) << y;
    }
    for (int y : {75, 100, 125, 150, 175}) {
        EXPECT_GT(countColour(table, 60, y - 10, 90, y, colour(14)), 0) << "initials at " << y;
        EXPECT_GT(countColour(table, 200, y - 10, 260, y, colour(14)), 0) << "score at " << y;
    }
    const ScreenBuffer expected = highScoreView({{"Ubo", "0050000"},
                                                 {"Ubo", "0040000"},
                                                 {"Ubo", "0030000"},
                                                 {"Ubo", "0020000"},
                                                 {"Ubo", "0010000"}});
    EXPECT_EQ(differing(table, expected, palette), 0);

    expectMenu(shot(run, "back"), 3);
    EXPECT_FALSE(fs::exists(run.gameDir() / "names.dat"));
    EXPECT_FALSE(fs::exists(run.gameDir() / "score.dat"));
}

TEST_F(ScreensE2eTest, HelpPageShowsItsTextAndPicturesAndAnyKeyLeaves) {
    ProgramRun run("help");
    const int code = run.run(std::string(kUntilMenu) +
                             "tap Down\nwait 50\ntap Enter\nwait 1500\n"
                             "shot help\n"
                             "tap Enter\nwait 1500\n"
                             "shot back\n"
                             "tap Up\nwait 50\ntap Up\nwait 50\ntap Enter\nwait 2000\n");
    ASSERT_EQ(code, 0) << run.output();

    // The pictures straight from zarkon.dat: ship heading 0 is the first
    // of eight interleaved 9x9 images, the battery and the Star are plain
    // blocks near the end.
    const Bytes pack = fileBytes(fs::path(ZARKON_GAME_DIR) / "zarkon.dat");
    ASSERT_EQ(pack.size(), 11212u);
    Bytes ship(81), battery(60), star(25);
    for (std::size_t i = 0; i < ship.size(); ++i) ship[i] = pack[2 * (i * 8)];
    for (std::size_t i = 0; i < battery.size(); ++i) battery[i] = pack[11042 + 2 * i];
    for (std::size_t i = 0; i < star.size(); ++i) star[i] = pack[11162 + 2 * i];

    const RgbImage help = shot(run, "help");
    EXPECT_EQ(help.at(1, 1), colour(12));
    EXPECT_EQ(help.at(318, 199), colour(12));
    EXPECT_GT(countColour(help, 90, 5, 230, 17, colour(2)), 0);    // the title
    EXPECT_GT(countColour(help, 15, 25, 120, 35, colour(14)), 0);  // the first line
    for (auto [x, y] : {std::pair{127, 28}, {127, 43}, {121, 58}, {121, 83}}) {
        int inked = 0;
        for (int i = 0; i < 81; ++i) {
            if (ship[i] == 0) continue;
            ++inked;
            EXPECT_EQ(help.at(x + i % 9, y + i / 9), colour(ship[i]))
                << "ship at " << x << "," << y;
        }
        EXPECT_GT(inked, 0);
    }

    ExpectedPage expected;
    expected.framedPage(90, 17, "ON-LINE HELP");
    expected.font("2.zkn");
    const std::pair<std::pair<int, int>, const char*> lines[] = {
        {{15, 35}, "LEFT Key  -> Rotate   counter clockwise."},
        {{15, 50}, "RIGHT Key -> Rotate   clockwise."},
        {{15, 65}, "UP Key    -> Move   forward in the direction it"},
        {{15, 75}, "             is pointing."},
        {{15, 90}, "DOWN Key  -> Stop   from moving."},
        {{15, 105}, "CTRL Key  -> Jump to a position on the screen."},
        {{15, 120}, "SPACE Key -> Fire."},
        {{15, 135}, "Extra ship every 50,000 points."},
        {{35, 155}, "<- Run into battery and gain back shield."},
        {{35, 170}, "<- Star of Destruction.  Loose shield."},
        {{15, 185}, "Object: Use your ship to shoot all of the zarkons"},
        {{15, 195}, "        before they run into you."},
    };
    for (const auto& [at, text] : lines)
        expected.text(14, static_cast<std::int16_t>(at.first), static_cast<std::int16_t>(at.second),
                      text);
    for (auto [x, y] : {std::pair{127, 28}, {127, 43}, {121, 58}, {121, 83}})
        expected.kit().blitMasked(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 9, 9,
                                  ship.data());
    expected.kit().blitMasked(15, 145, 10, 6, battery.data());
    expected.kit().blitMasked(20, 165, 5, 5, star.data());
    EXPECT_EQ(differing(help, expected.page, palette), 0);

    // Enter closed the page and did not open it again.
    expectMenu(shot(run, "back"), 2);
}

// On the entry screen: three initials, then the view screen, then any key
// back to the menu; a shot of each.
std::string entryScript(const std::string& initials, const std::string& tag) {
    return "shot entry-" + tag + "\n" + "type " + initials + "\nwait 1500\n" + "shot view-" + tag +
           "\n" + "tap Space\nwait 1500\n" + "shot menu-" + tag + "\n";
}

// START NEW GAME from the menu, and Escape as soon as the play is on: a
// game with a score of 0.
constexpr const char* kEscapedGame =
    "tap Enter\nwait 6000\n"  // past the level's picture and "Get ready"
    "shot play\n"
    "tap Escape\nwait 1500\n";

// From START NEW GAME up to EXIT TO DOS.
constexpr const char* kExitFromFirstEntry = "tap Up\nwait 50\ntap Enter\nwait 2000\n";

// The entry screen as it opens for a score of 0, before any initial.
ScreenBuffer entryPage() {
    ExpectedPage entry;
    entry.framedPage(90, 20, "HIGH SCORES");
    entry.text(14, 55, 45, "CONGRATULATIONS");
    entry.font("2.zkn");
    entry.text(1, 40, 65, "You have made the high scores honors list");
    entry.text(16, 50, 100, "Initials");
    entry.text(16, 170, 100, "Score");
    entry.text(12, 170, 120, "0000000");
    entry.text(12, 60, 127, "===");
    return entry.page;
}

ScreenBuffer zeroTableView(const std::vector<std::string>& initials) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const std::string& name : initials) rows.emplace_back(name, "0000000");
    return highScoreView(rows);
}

const Bytes kZeroScores(10, 0);

// With a zero in the last row, the score 0 of "no game yet" already
// qualifies, so the entry screen opens before the first menu; the game that
// follows qualifies again.
TEST_F(ScreensE2eTest, ScoreEqualToTheLastRowEntersTheTableAboveTheEqualScores) {
    ProgramRun run("qualifies");
    writeBytes(run.gameDir() / "score.dat", kZeroScores);
    writeBytes(run.gameDir() / "names.dat", textBytes("AAABBBCCCDDDEEE"));

    ASSERT_EQ(run.run(std::string(kUntilMenu) + entryScript("xyz", "first") + kEscapedGame +
                      entryScript("pQr", "game") + kExitFromFirstEntry),
              0)
        << run.output();

    EXPECT_EQ(differing(shot(run, "entry-first"), entryPage(), palette), 0);
    // The new initials stand in row 0, lower case kept; EEE dropped out.
    const RgbImage first = shot(run, "view-first");
    EXPECT_GT(countColour(first, 60, 65, 100, 75, colour(14)), 0);
    EXPECT_EQ(differing(first, zeroTableView({"xyz", "AAA", "BBB", "CCC", "DDD"}), palette), 0);
    expectMenu(shot(run, "menu-first"), 1);

    // The play was on when Escape came: the score in the top left corner.
    EXPECT_GT(countColour(shot(run, "play"), 0, 0, 60, 10, colour(12)), 0);
    EXPECT_EQ(differing(shot(run, "entry-game"), entryPage(), palette), 0);
    EXPECT_EQ(differing(shot(run, "view-game"), zeroTableView({"pQr", "xyz", "AAA", "BBB", "CCC"}),
                        palette),
              0);
    expectMenu(shot(run, "menu-game"), 1);

    EXPECT_EQ(fileBytes(run.gameDir() / "names.dat"), textBytes("pQrxyzAAABBBCCC"));
    EXPECT_EQ(fileBytes(run.gameDir() / "score.dat"), kZeroScores);
}

// A game directory the player may read but not write: every save fails,
// says so, and leaves the old file whole; the game goes on regardless.
TEST_F(ScreensE2eTest, UnwritableGameDirectoryKeepsEveryOldFileAndTheGameGoesOn) {
    ProgramRun run("read-only");
    const Bytes speed = {0x1E, 0x00};  // 30 ms
    const Bytes config = {0x00, 0x00};
    const Bytes names = textBytes("AAABBBCCCDDDEEE");
    writeBytes(run.gameDir() / "speed.dat", speed);
    writeBytes(run.gameDir() / "config.dat", config);
    writeBytes(run.gameDir() / "score.dat", kZeroScores);
    writeBytes(run.gameDir() / "names.dat", names);

    // Root writes through any mode bits, so then the program runs as an
    // unprivileged user, who needs to reach the directories and files.
    std::string prefix;
    if (::geteuid() == 0) {
        ASSERT_EQ(std::system("setpriv --help > /dev/null 2>&1"), 0)
            << "setpriv (util-linux) is needed to run the program as an unprivileged user";
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
        for (const fs::path& p : {run.root(), run.gameDir()})
            fs::permissions(p, fs::perms::others_read | fs::perms::others_exec,
                            fs::perm_options::add);
        for (const auto& entry : fs::directory_iterator(run.gameDir()))
            fs::permissions(entry.path(), fs::perms::others_read, fs::perm_options::add);
        fs::permissions(run.shotsDir(), fs::perms::all);
    }
    fs::permissions(run.gameDir(), fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    struct Writable {  // so that the scratch directory can be removed
        fs::path dir;
        ~Writable() {
            std::error_code ec;
            fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add, ec);
        }
    } writable{run.gameDir()};

    const int code = run.run(std::string(kUntilMenu) + entryScript("abc", "first") +
                                 "tap F9\nwait 100\n"  // 35 ms, not saved
                                 "shot slower\n"
                                 "tap Down\nwait 50\ntap Down\nwait 50\ntap Down\nwait 50\n"
                                 "tap Enter\nwait 1500\n"                    // CONFIGURATION
                                 "tap Down\nwait 50\ntap Enter\nwait 100\n"  // JOYSTICK, not saved
                                 "tap Up\nwait 50\ntap Enter\nwait 100\n"    // KEYBOARD, not saved
                                 "tap Escape\nwait 1500\n"
                                 "tap Up\nwait 50\ntap Up\nwait 50\ntap Up\nwait 50\n" +
                                 kEscapedGame + entryScript("def", "game") + kExitFromFirstEntry,
                             "", prefix);
    ASSERT_EQ(code, 0) << run.output();

    const std::string out = run.output();
    for (const char* file : {"speed.dat", "config.dat"})
        EXPECT_NE(out.find("could not save " + (run.gameDir() / file).string()), std::string::npos)
            << file << " in:\n"
            << out;
    EXPECT_NE(out.find("could not save names.dat and score.dat in " + run.gameDir().string()),
              std::string::npos)
        << out;
    EXPECT_EQ(fileBytes(run.gameDir() / "speed.dat"), speed);
    EXPECT_EQ(fileBytes(run.gameDir() / "config.dat"), config);
    EXPECT_EQ(fileBytes(run.gameDir() / "score.dat"), kZeroScores);
    EXPECT_EQ(fileBytes(run.gameDir() / "names.dat"), names);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(run.gameDir()))
        if (!entry.path().filename().string().ends_with(".zkn"))
            files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"config.dat", "names.dat", "score.dat", "speed.dat",
                                               "zarkon.dat"}));

    // The table in memory takes the new rows though the files keep the old.
    EXPECT_EQ(differing(shot(run, "view-first"), zeroTableView({"abc", "AAA", "BBB", "CCC", "DDD"}),
                        palette),
              0);
    // The speed in force is the one chosen, though it could not be saved;
    // the menu after the game reads the one on disk again.
    expectSpeedBar(shot(run, "slower"), 251);
    EXPECT_EQ(differing(shot(run, "view-game"), zeroTableView({"def", "abc", "AAA", "BBB", "CCC"}),
                        palette),
              0);
    const RgbImage menu = shot(run, "menu-game");
    expectMenu(menu, 1);
    expectSpeedBar(menu, 258);
}

}  // namespace
}  // namespace zarkon

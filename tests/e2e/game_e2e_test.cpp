// A whole game played by the real program, headless, from
// tests/scripts/whole_game.txt: START NEW GAME, level 1 with its fight, every
// ship lost to the rocks, "Game Over", the menu again and EXIT TO DOS. The
// script is tuned to the rocks of --epoch 1000000000; its comments give the
// moment of every shot.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/frame_buffer_kit.h"
#include "gfx/gif_loader.h"
#include "gfx/text_renderer.h"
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
using testing::ExpectedPage;
using testing::fileBytes;
using testing::shown;

// The sprites the checks look for, cut out of the sprite pack.
struct Sprites {
    Bytes ship;                // pointing up, 9 x 9: the spare-ship icon
    std::vector<Bytes> small;  // the three small rocks, 14 x 14
    Sprites() {
        const Bytes pack = fileBytes(fs::path(ZARKON_GAME_DIR) / "zarkon.dat");
        if (pack.size() != 11212) return;
        ship.resize(81);
        for (std::size_t i = 0; i < ship.size(); ++i) ship[i] = pack[2 * (i * 8)];
        for (std::size_t kind = 0; kind < 3; ++kind) {
            Bytes rock(196);
            for (std::size_t i = 0; i < rock.size(); ++i)
                rock[i] = pack[1296 + 2 * (i * 12 + 1 + 2 * kind)];
            small.push_back(rock);
        }
    }
};

// Whether every inked pixel of the sprite shows at (x, y).
bool spriteAt(const RgbImage& shot, const Palette& palette, const Bytes& sprite, int width, int x,
              int y) {
    for (std::size_t i = 0; i < sprite.size(); ++i) {
        if (sprite[i] == 0) continue;
        const int px = x + static_cast<int>(i) % width;
        const int py = y + static_cast<int>(i) / width;
        if (px > 319 || py > 199 || !(shot.at(px, py) == shown(palette, sprite[i]))) return false;
    }
    return true;
}

// The score in the top left corner: the one number, in hundreds (as every
// score is: game/rocks.h) up to 99,900, whose "%07u" text in colour 12 inks exactly the colour-12
// pixels of the score's corner. Nothing when none does (a rock over the digits, or no score drawn).
std::optional<unsigned> readScore(const RgbImage& shot, const Palette& palette) {
    constexpr int kRight = 89, kBottom = 19;
    const RgbImage::Rgb twelve = shown(palette, 12);
    std::vector<bool> inShot;
    for (int y = 0; y <= kBottom; ++y)
        for (int x = 0; x <= kRight; ++x) inShot.push_back(shot.at(x, y) == twelve);
    ExpectedPage digits("4.zkn");
    for (unsigned score = 0; score <= 99900; score += 100) {
        char text[16];
        std::snprintf(text, sizeof text, "%07u", score);
        digits.clear();
        digits.text("2.zkn", 12, 0, 0, text);
        bool same = true;
        for (int y = 0; y <= kBottom && same; ++y)
            for (int x = 0; x <= kRight && same; ++x)
                same = (digits.page[y * 320 + x] == 12) == inShot[y * (kRight + 1) + x];
        if (same) return score;
    }
    return std::nullopt;
}

class WholeGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!fs::exists(fs::path(ZARKON_GAME_DIR) / "zarkon.dat")) return;
        run_ = std::make_unique<ProgramRun>("whole-game");
        const Bytes script =
            fileBytes(fs::path(ZARKON_SOURCE_DIR) / "tests/scripts/whole_game.txt");
        exitCode_ = run_->run(std::string(script.begin(), script.end()),
                              "--final-shot '" + run_->shot("after-exit").string() + "'");
    }
    static void TearDownTestSuite() { run_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(run_) << ZARKON_GAME_DIR
                          << "/zarkon.dat is missing: the build makes it (target game_data)";
        ASSERT_EQ(exitCode_, 0) << run_->output();
        ASSERT_EQ(sprites_.ship.size(), 81u) << "zarkon.dat unreadable";
    }

    static RgbImage shot(const std::string& name) {
        auto image = readPng(run_->shot(name));
        EXPECT_TRUE(image.has_value()) << "no shot " << name << "\n" << run_->output();
        if (!image) return RgbImage{320, 200, Bytes(320 * 200 * 3, 0)};
        EXPECT_EQ(image->width, 320);
        EXPECT_EQ(image->height, 200);
        return *image;
    }

    // The level's picture is drawn at random from 4.zkn to 10.zkn; it is the
    // one whose lower rows the "Get ready . . ." page after the first loss
    // shows, untouched by any text.
    static std::string levelPicture() {
        const RgbImage ready = shot("08-get-ready-again");
        for (int n = 4; n <= 10; ++n) {
            const std::string file = std::to_string(n) + ".zkn";
            const ExpectedPage picture(file);
            bool same = picture.loaded;
            for (int y = 140; y < 200 && same; ++y)
                for (int x = 0; x < 320 && same; ++x)
                    same = ready.at(x, y) == shown(picture.palette, picture.page[y * 320 + x]);
            if (same) return file;
        }
        ADD_FAILURE() << "the level's picture is none of 4.zkn to 10.zkn";
        return "4.zkn";
    }

    // Spare-ship icons drawn from the left at x 2, 12, 22 ..., y 191.
    int spareShipsShown(const RgbImage& frame, const Palette& palette) const {
        int n = 0;
        while (n < 3 && spriteAt(frame, palette, sprites_.ship, 9, 2 + 10 * n, 191)) ++n;
        return n;
    }

    int smallRocksShown(const RgbImage& frame, const Palette& palette) const {
        int n = 0;
        for (const Bytes& rock : sprites_.small)
            for (int y = 1; y < 180; ++y)
                for (int x = 0; x <= 306; ++x)
                    if (spriteAt(frame, palette, rock, 14, x, y)) ++n;
        return n;
    }

    // Colour-59 pixels in the field above the status rows: laser bolts.
    static int boltPixels(const RgbImage& frame, const Palette& palette) {
        return countColour(frame, 0, 0, 319, 189, shown(palette, 59));
    }

    // Pixels of the bursts and of the ship's explosion, which share colours 33 to 36.
    static int burstPixels(const RgbImage& frame, const Palette& palette) {
        int n = 0;
        for (int c = 33; c <= 36; ++c) n += countColour(frame, 0, 0, 319, 189, shown(palette, c));
        return n;
    }

    // A bar on rows 194 and 195 in the colour from `from` to `to`, and not a
    // pixel further.
    static void expectBar(const RgbImage& frame, RgbImage::Rgb colour, int from, int to,
                          const char* what) {
        EXPECT_EQ(countColour(frame, from, 194, to, 195, colour), 2 * (to - from + 1)) << what;
        EXPECT_EQ(countColour(frame, to + 1, 194, 319, 195, colour), 0) << what;
    }

    static inline std::unique_ptr<ProgramRun> run_;
    static inline int exitCode_ = -1;
    Sprites sprites_;
};

TEST_F(WholeGameTest, LevelOneStartsAndShotsSplitAndDestroyRocks) {
    const std::string picture = levelPicture();
    const Palette palette = ExpectedPage(picture).palette;

    // "Level  1" and "Get ready . . ." over the bare picture, nothing else.
    ExpectedPage level(picture);
    level.text("1.zkn", 4, 110, 90, "Level  1");
    level.text("1.zkn", 4, 90, 110, "Get ready . . .");
    const RgbImage levelShot = shot("02-level-1");
    EXPECT_GT(countColour(levelShot, 100, 80, 230, 125, shown(palette, 4)), 0);
    EXPECT_EQ(level.differing(levelShot), 0);

    // The first frames: score 0, both bars full, two spare ships.
    const RgbImage first = shot("03-first-frames");
    EXPECT_GT(countColour(first, 0, 0, 60, 12, shown(palette, 12)), 0);
    EXPECT_EQ(readScore(first, palette), 0u);
    expectBar(first, shown(palette, 59), 90, 190, "laser bar");
    expectBar(first, shown(palette, 1), 215, 315, "shield bar");
    EXPECT_EQ(spareShipsShown(first, palette), 2);
    EXPECT_EQ(boltPixels(first, palette), 0);
    EXPECT_EQ(smallRocksShown(first, palette), 0);  // a level starts with big rocks only

    // A hit is shown at once, before the frame is done: the burst is there,
    // the icons that close the frame are not yet.
    const RgbImage hit = shot("04-hit");
    EXPECT_GT(burstPixels(hit, palette), 0);
    EXPECT_EQ(spareShipsShown(hit, palette), 0);

    // Bolts in flight, the laser bar down by the shots fired, points scored.
    const RgbImage bolts = shot("05-bolts");
    EXPECT_GT(boltPixels(bolts, palette), 0);
    EXPECT_LT(countColour(bolts, 90, 194, 190, 194, shown(palette, 59)), 101);
    const auto early = readScore(bolts, palette);
    ASSERT_TRUE(early.has_value());
    EXPECT_GT(*early, 0u);

    // Ten seconds on: rocks split into small ones, more points.
    const RgbImage later = shot("06-small-rocks");
    EXPECT_GT(boltPixels(later, palette), 0);
    EXPECT_GT(smallRocksShown(later, palette), 0);
    const auto score = readScore(later, palette);
    ASSERT_TRUE(score.has_value());
    EXPECT_GT(*score, *early);
}

TEST_F(WholeGameTest, RocksTakeEveryShipThenGameOverAndBackToTheMenu) {
    const std::string picture = levelPicture();
    const Palette palette = ExpectedPage(picture).palette;
    const auto scored = readScore(shot("06-small-rocks"), palette);
    ASSERT_TRUE(scored.has_value());

    // The first ship explodes: no shield bar in that frame, and no icons yet.
    const RgbImage lost = shot("07-ship-lost");
    EXPECT_GT(burstPixels(lost, palette), 0);
    EXPECT_EQ(countColour(lost, 215, 194, 315, 195, shown(palette, 1)), 0);
    EXPECT_EQ(spareShipsShown(lost, palette), 0);

    // After each loss with a ship to spare: "Get ready . . ." alone on the picture.
    ExpectedPage ready(picture);
    ready.text("1.zkn", 4, 90, 110, "Get ready . . .");
    EXPECT_EQ(ready.differing(shot("08-get-ready-again")), 0);
    EXPECT_EQ(ready.differing(shot("10-get-ready-last")), 0);

    // Play goes on with one spare ship, then none, a fresh shield each time;
    // no bolt was fired since, so the score has stayed.
    for (const auto& [name, spares] :
         {std::pair{"09-one-spare-left", 1}, {"11-no-spare-left", 0}}) {
        const RgbImage frame = shot(name);
        EXPECT_EQ(spareShipsShown(frame, palette), spares) << name;
        EXPECT_GT(countColour(frame, 215, 194, 315, 195, shown(palette, 1)), 0) << name;
        EXPECT_EQ(readScore(frame, palette), scored) << name;
    }

    // The last ship lost: "Game Over" in colour 12 alone on the picture.
    ExpectedPage over(picture);
    over.text("1.zkn", 12, 100, 110, "Game Over");
    const RgbImage gameOver = shot("12-game-over");
    EXPECT_GT(countColour(gameOver, 95, 95, 230, 125, shown(palette, 12)), 0);
    EXPECT_EQ(over.differing(gameOver), 0);

    // Below the table's lowest score, the game goes straight back to the
    // menu and the table is not saved.
    ASSERT_LT(*scored, 10000u);
    const Palette menu = ExpectedPage("4.zkn").palette;
    const RgbImage again = shot("13-menu-again");
    EXPECT_EQ(again.at(82, 52), shown(menu, 1));    // the panel
    EXPECT_EQ(again.at(87, 100), shown(menu, 12));  // its frame
    EXPECT_EQ(again.at(106, 61), shown(menu, 0));   // the bar on START NEW GAME
    EXPECT_FALSE(fs::exists(run_->gameDir() / "score.dat"));
    EXPECT_FALSE(fs::exists(run_->gameDir() / "names.dat"));

    // EXIT TO DOS ended the program before the script did: faded to black.
    const RgbImage after = shot("after-exit");
    EXPECT_EQ(countColour(after, 0, 0, 319, 199, RgbImage::Rgb{0, 0, 0}), 320 * 200);
}

}  // namespace
}  // namespace zarkon

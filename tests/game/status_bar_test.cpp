/*
 * Checks the extra ship award and what the status bar shows: laser energy, shield, spare ships and
 * score. The tests set a value in world, call one drawing function and look for the result in the
 * draw buffer, mostly with barEnd, which follows a colour along a row. Drawing adds to what the
 * buffer holds already, so it is cleared between cases that share a test. The score is compared as
 * a whole picture against the same digits written directly with the text code.
 */
#include "game/status_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/lasers.h"
#include "tests/game/game_fixture.h"
#include "tests/support/game_data.h"

namespace zarkon {
namespace {

using testing::GameFixture;
using testing::kShipColour;

class StatusBarTest : public GameFixture {
protected:
    // The last column of `row` from `left` on drawn in `colour`, or -1.
    int barEnd(int left, int row, std::uint8_t colour) const {
        int end = -1;
        // The width test comes first, so the scan stops at the edge before a pixel past the row is
        // read.
        for (int x = left; x < kScreenWidth && pixel(x, row) == colour; ++x) end = x;
        return end;
    }
};

TEST_F(StatusBarTest, TheExtraShipComesAtFiftyThousandWithoutCarryOver) {
    world.extraShipCounter = 49900;
    world.spareShips = 2;
    putRock(0, 4, 100, 100);
    // Hitting this small rock adds 300, taking the counter from 49900 to 50200. The hit itself
    // gives no ship; that is left to awardExtraShip.
    laserHit(game, 105, 105, 0);
    EXPECT_EQ(world.extraShipCounter, 50200u);
    awardExtraShip(world);
    EXPECT_EQ(world.spareShips, 3);
    // The 200 points above the limit are lost, because the counter is set to 0 and not reduced by
    // 50000. This is also why the second call gives nothing.
    EXPECT_EQ(world.extraShipCounter, 0u);
    awardExtraShip(world);
    EXPECT_EQ(world.spareShips, 3);

    world.extraShipCounter = 49999;
    awardExtraShip(world);
    EXPECT_EQ(world.spareShips, 3);
    world.extraShipCounter = 50000;
    awardExtraShip(world);
    EXPECT_EQ(world.spareShips, 4);
    EXPECT_EQ(world.extraShipCounter, 0u);
}

TEST_F(StatusBarTest, TheLaserBarIsOneColumnPerTwoAndAHalfOfEnergy) {
    struct Case {
        float energy;
        int lastColumn;
    };
    // The last column is 90 plus the energy times 100 / 250, rounded down: 3.4 gives 1.36 and ends
    // on column 91. A length of 0 still shows one column, as with energy 1, whereas 0.5 draws
    // nothing.
    for (const Case& c :
         {Case{250.0f, 190}, Case{125.0f, 140}, Case{1.0f, 90}, Case{3.4f, 91}, Case{0.5f, -1}}) {
        machine.drawBuffer.fill(0);
        world.laserEnergy = c.energy;
        drawLaserBar(game);
        EXPECT_EQ(barEnd(90, 194, 59), c.lastColumn) << c.energy;
        EXPECT_EQ(barEnd(90, 195, 59), c.lastColumn) << c.energy;
        EXPECT_EQ(pixel(89, 194), 0);
        EXPECT_EQ(pixel(90, 193), 0);
        EXPECT_EQ(pixel(90, 196), 0);
    }
}

TEST_F(StatusBarTest, BothBarsAreExactAtEveryWholeValue) {
    // The lengths the game has always shown: 145 of laser energy is 58
    // columns, not one short of it.
    struct Bar {
        float full;
        int most;
        int left;
        std::uint8_t colour;
        void (*draw)(GameContext&);
        float World::*value;
    };
    const Bar bars[] = {{250.0f, 250, 90, 59, drawLaserBar, &World::laserEnergy},
                        {40.0f, 40, 215, 1, drawShieldBar, &World::shield}};
    for (const Bar& bar : bars) {
        for (int v = 1; v <= bar.most; ++v) {
            machine.drawBuffer.fill(0);
            world.*bar.value = static_cast<float>(v);
            bar.draw(game);
            // Whole-number arithmetic with the multiplication first gives the exact length to
            // compare with. For 7 of 40 shield it is 700 / 40 = 17, so the bar ends on column 232.
            // A drawing routine that lost a little in float rounding would fall one column short
            // at some values.
            const int length = v * 100 / static_cast<int>(bar.full);
            EXPECT_EQ(barEnd(bar.left, 194, bar.colour), bar.left + length) << bar.left << " " << v;
            EXPECT_EQ(barEnd(bar.left, 195, bar.colour), bar.left + length) << bar.left << " " << v;
        }
    }
}

TEST_F(StatusBarTest, TheShieldBarRunsFrom215) {
    struct Case {
        float shield;
        int lastColumn;
    };
    // One unit of shield is 2.5 columns, rounded down: 39 gives 97.5, so the bar ends on 215 + 97
    // = 312.
    for (const Case& c : {Case{40.0f, 315}, Case{1.0f, 217}, Case{20.0f, 265}, Case{39.0f, 312}}) {
        machine.drawBuffer.fill(0);
        world.shield = c.shield;
        drawShieldBar(game);
        EXPECT_EQ(barEnd(215, 194, 1), c.lastColumn) << c.shield;
        EXPECT_EQ(barEnd(215, 195, 1), c.lastColumn) << c.shield;
        EXPECT_EQ(pixel(214, 194), 0);
    }
}

TEST_F(StatusBarTest, SpareShipsShowAsIconsTenPixelsApart) {
    world.spareShips = 0;
    drawSpareShips(game);
    // Asking for colour 0 turns barEnd into a test for an empty row: it reaches the last column
    // only if every pixel is 0.
    EXPECT_EQ(barEnd(0, 191, 0), kScreenWidth - 1);  // nothing drawn

    world.spareShips = 3;
    drawSpareShips(game);
    // Each icon is nine pixels wide and starts at 2 plus a multiple of 10, which leaves columns
    // 11, 21 and 31 as gaps.
    for (int x : {2, 10, 12, 20, 22, 30}) EXPECT_EQ(pixel(x, 191), kShipColour) << x;
    for (int x : {0, 1, 11, 21, 31, 32}) EXPECT_EQ(pixel(x, 191), 0) << x;
    EXPECT_EQ(pixel(30, 199), kShipColour);
}

TEST_F(StatusBarTest, OnlyWholeIconsFitOnTheScreen) {
    world.spareShips = 40;
    drawSpareShips(game);
    // Icon 31 starts on 2 + 30 * 10 = 302. The next would cover 312 to 320, one column too many,
    // so it is left out completely while the stored number of ships stays at 40.
    EXPECT_EQ(pixel(302, 191), kShipColour);  // the 31st icon ends on column 310
    EXPECT_EQ(pixel(310, 199), kShipColour);
    EXPECT_EQ(pixel(312, 191), 0);  // the 32nd would reach past column 319
    EXPECT_EQ(pixel(0, 192), 0);    // and wrap onto the next row
    EXPECT_EQ(world.spareShips, 40);
}

class ScoreTest : public GameFixture {
protected:
    ScoreTest() : GameFixture(true) {}
};

TEST_F(ScoreTest, TheScoreIsSevenDigitsAtTheTopLeft) {
    // These two stop the test on failure, since without the font there would be no digits to
    // compare.
    ASSERT_TRUE(testing::gameDataBuilt());
    ASSERT_EQ(machine.text.loadFont(files, "2.zkn"), 1);
    machine.text.setTextColour(12);
    struct Case {
        std::uint32_t score;
        const char* shown;
    };
    for (const Case& c : {Case{0, "0000000"}, Case{1234567, "1234567"}, Case{12345678, "12345678"},
                          Case{42, "0000042"}}) {
        machine.drawBuffer.fill(0);
        machine.text.setTextPosition(0, 0);
        machine.text.drawText(c.shown);
        const ScreenBuffer expected = machine.drawBuffer;
        // Guards against two blank pictures comparing as equal.
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [](auto p) { return p == 12; }));

        machine.drawBuffer.fill(0);
        // Moves the text position away, so the pictures match only if drawScore sets the top-left
        // position itself. Seven digits is a minimum: 42 is padded with zeros, and 12345678 shows
        // all eight.
        machine.text.setTextPosition(50, 50);
        world.score = c.score;
        drawScore(game);
        EXPECT_TRUE(machine.drawBuffer == expected) << c.shown;
    }
}

}  // namespace
}  // namespace zarkon

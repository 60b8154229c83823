/*
 * Checks the starting values of World, what a new game resets, and how raw random numbers become
 * ranges and velocities. ScriptedRandom hands out queued numbers and counts the calls, so the
 * tests fix both the result and how many numbers are used. That count matters because code drawing
 * several values in a row depends on each helper taking the same amount every time.
 */
#include "game/world.h"

#include <gtest/gtest.h>

#include "tests/game/game_fixture.h"

namespace zarkon {
namespace {

using testing::ScriptedRandom;

TEST(World, StartsWithShieldFullAndEightRocksAndEverythingElseZero) {
    const World world;
    EXPECT_EQ(world.shield, 40.0f);
    EXPECT_EQ(world.rockCount, 8);
    EXPECT_EQ(world.repeatThreshold, 1);
    EXPECT_EQ(world.score, 0u);
    EXPECT_EQ(world.spareShips, 0);
    EXPECT_EQ(world.laserEnergy, 0.0f);
    EXPECT_EQ(world.ship.heading, 0);
    EXPECT_EQ(world.ship.course, 0);
    EXPECT_FALSE(world.battery.active);
    EXPECT_FALSE(world.star.active);
    EXPECT_EQ(world.rocks.state[41], 0);
    EXPECT_EQ(world.lasers.direction[7], 0);
}

TEST(World, NewGameResetsTheCountersButKeepsWhereTheShipPoints) {
    World world;
    // The values differ from those of a fresh World, so a field that startNewGame leaves alone
    // shows up. Heading, course and the key counter must survive, which rules out simply assigning
    // a new World.
    world.score = 123456;
    world.extraShipCounter = 23456;
    world.spareShips = -1;
    world.level = 7;
    world.speedUpStep = 7;
    world.shield = -3.0f;
    world.ship.heading = 6;
    world.ship.course = 6;
    world.ship.leftRepeat = 1;

    startNewGame(world);

    EXPECT_EQ(world.score, 0u);
    EXPECT_EQ(world.extraShipCounter, 0u);
    EXPECT_EQ(world.spareShips, 2);
    EXPECT_EQ(world.level, 0);
    EXPECT_EQ(world.speedUpStep, 0);
    EXPECT_EQ(world.shield, 40.0f);
    EXPECT_EQ(world.ship.heading, 6);
    EXPECT_EQ(world.ship.course, 6);
    EXPECT_EQ(world.ship.leftRepeat, 1);
}

struct RandomBelowCase {
    int n;
    int r;
    int expected;
};

class RandomBelowTest : public ::testing::TestWithParam<RandomBelowCase> {};

TEST_P(RandomBelowTest, TakesOneNumberAndScalesIt) {
    const RandomBelowCase c = GetParam();
    ScriptedRandom random;
    random.push({c.r});
    EXPECT_EQ(randomBelow(random, static_cast<std::int16_t>(c.n)), c.expected);
    EXPECT_EQ(random.calls, 1);
}

// The result is r * n / 32768 with the fraction cut off. For n = 21, 1560 gives 32760 / 32768 and
// so 0, while 1561 gives 32781 / 32768 and so 1. The cut goes towards zero for negative n as well:
// -2 * 16383 stays just above -32768 and gives 0, and 16384 gives -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RandomBelowTest,
    ::testing::Values(RandomBelowCase{21, 0, 0}, RandomBelowCase{21, 1560, 0},
                      RandomBelowCase{21, 1561, 1}, RandomBelowCase{21, 31207, 19},
                      RandomBelowCase{21, 31208, 20}, RandomBelowCase{21, 32767, 20},
                      RandomBelowCase{-1, 0, 0}, RandomBelowCase{-1, 32767, 0},
                      RandomBelowCase{-2, 16383, 0}, RandomBelowCase{-2, 16384, -1},
                      RandomBelowCase{-2, 32767, -1}, RandomBelowCase{310, 32767, 309},
                      RandomBelowCase{1, 32767, 0}));

TEST(RandomVelocity, FourInTenDrawsGoNegativeAndEachCallTakesTwoNumbers) {
    struct Case {
        int signR;
        int sizeR;
        int expected;
    };
    // The first number is scaled to 0..9 and means negative when below 4; the second is scaled to
    // a size of 0..3. The raw limit lies between 13107, which scales to 3, and 13108, which scales
    // to 4, and the case with the - 1 sits on its lower side.
    const Case cases[] = {
        {testing::rFor(10, 3), testing::rFor(4, 3), -3},
        {testing::rFor(10, 0), testing::rFor(4, 1), -1},
        {testing::rFor(10, 4), testing::rFor(4, 3), 3},
        {32767, testing::rFor(4, 2), 2},
        {testing::rFor(10, 3), 0, 0},
        {testing::rFor(10, 9), 0, 0},
        // The largest draws: rand() at 32767 is 3 (never 4), on both sides.
        {32767, 32767, 3},
        {testing::rFor(10, 4) - 1, 32767, -3},
        {0, 32767, -3},
    };
    for (const Case& c : cases) {
        ScriptedRandom random;
        random.push({c.signR, c.sizeR});
        EXPECT_EQ(randomVelocity(random), c.expected) << c.signR << " " << c.sizeR;
        // Both numbers are used even when the size is 0, so the draws that follow keep their
        // place.
        EXPECT_EQ(random.calls, 2);
    }
}

}  // namespace
}  // namespace zarkon

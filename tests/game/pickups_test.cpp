#include "game/pickups.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/level_flow.h"
#include "game/rocks.h"
#include "tests/game/game_fixture.h"

namespace zarkon {
namespace {

using testing::GameFixture;
using testing::kBatteryColour;
using testing::kFlashColour;
using testing::kStarColour;
using testing::pushVelocity;
using testing::rFor;

class PickupsTest : public GameFixture {
protected:
    // Makes `timer` due in this second.
    void due(Timer& timer, std::int16_t interval) {
        timer.interval = interval;
        timer.start = pc.time() - interval;
    }
};

TEST_F(PickupsTest, ATimerFiresOnlyWhenTheDifferenceEqualsItsInterval) {
    const Timer timer{1000, 20};
    EXPECT_FALSE(timerFires(timer, 1019));
    EXPECT_TRUE(timerFires(timer, 1020));
    EXPECT_FALSE(timerFires(timer, 1021));  // a missed second stays missed
    EXPECT_FALSE(timerFires(timer, 1040));
}

TEST_F(PickupsTest, ADueBatteryEntersAtTheTopAndDriftsDownRight) {
    world.level = 5;
    due(world.batteryTimer, 15);
    random.push({rFor(150, 149), rFor(4, 3), rFor(4, 0), rFor(50, 49)});
    updateBattery(game);
    EXPECT_EQ(random.calls, 4);
    EXPECT_EQ(world.batteryTimer.start, pc.time());
    EXPECT_EQ(world.batteryTimer.interval, 49);
    EXPECT_TRUE(world.battery.active);
    EXPECT_EQ(pixel(149, 1), kBatteryColour);  // drawn where it entered
    EXPECT_EQ(world.battery.x, 152);
    EXPECT_EQ(world.battery.y, 3);  // dy 0 becomes 2
    EXPECT_EQ(world.battery.dy, 2);

    updateBattery(game);  // the same second: no new battery
    EXPECT_EQ(random.calls, 4);
    EXPECT_EQ(world.battery.x, 155);
}

TEST_F(PickupsTest, BatteryIntervalsAreAtLeastFifteen) {
    world.level = 1;
    due(world.batteryTimer, 20);
    random.push({0, 0, 0, rFor(46, 14)});
    updateBattery(game);
    EXPECT_EQ(world.batteryTimer.interval, 15);
}

TEST_F(PickupsTest, NoBatteryWhileAStrayRockIsOutInSlotsUpToThirtyNine) {
    putRock(39, kStrayRock, 100, 100);
    due(world.batteryTimer, 20);
    updateBattery(game);
    EXPECT_FALSE(world.battery.active);
    EXPECT_EQ(random.calls, 4);  // the timer restarted with a new interval all the same
    EXPECT_EQ(world.batteryTimer.start, pc.time());

    clearField();
    putRock(40, kStrayRock, 100, 100);
    due(world.batteryTimer, 20);
    updateBattery(game);
    EXPECT_TRUE(world.battery.active);
}

TEST_F(PickupsTest, ANewBatteryReplacesTheOneOnTheField) {
    world.battery = {true, 200, 100, 1, 1};
    due(world.batteryTimer, 20);
    random.push({rFor(150, 10), 0, 0, 0});
    updateBattery(game);
    EXPECT_TRUE(world.battery.active);
    EXPECT_EQ(world.battery.y, 1 + 2);
    EXPECT_EQ(world.battery.x, 10);
}

TEST_F(PickupsTest, TheBatteryLeavesAtTheRightOrBottom) {
    struct Case {
        Battery battery;
        bool stays;
    };
    for (const Case& c : {Case{{true, 302, 50, 2, 1}, true}, Case{{true, 302, 50, 3, 1}, false},
                          Case{{true, 50, 182, 0, 2}, true}, Case{{true, 50, 182, 0, 3}, false}}) {
        world.battery = c.battery;
        world.ship.x = 0;
        world.ship.y = 100;
        updateBattery(game);
        EXPECT_EQ(world.battery.active, c.stays) << c.battery.x << "," << c.battery.y;
    }
}

TEST_F(PickupsTest, ThePickUpIsTestedAtTheNewPositionEvenAsTheBatteryLeaves) {
    struct Case {
        float shieldBefore;
        Battery battery;
        std::int16_t shipX, shipY;
        float shieldAfter;
    };
    const Case cases[] = {
        // a ship corner within x..x+10, y..y+6 of the moved battery
        {30.0f, {true, 100, 100, 2, 2}, 102, 102, 40.0f},
        {20.0f, {true, 100, 100, 2, 2}, 103, 93, 35.0f},  // corner (sx, sy + 9) on the top edge
        {20.0f, {true, 100, 100, 2, 2}, 103, 92, 20.0f},
        {20.0f, {true, 100, 100, 2, 2}, 112, 108, 35.0f},  // (sx, sy) on the far corner
        {20.0f, {true, 100, 100, 2, 2}, 113, 108, 20.0f},
        {20.0f, {true, 100, 100, 2, 2}, 93, 102, 35.0f},  // (sx + 9, sy) on the left edge
        // the move takes it to x 305 in the frame the ship touches it
        {25.0f, {true, 302, 50, 3, 1}, 300, 51, 40.0f},
    };
    for (const Case& c : cases) {
        world.shield = c.shieldBefore;
        world.battery = c.battery;
        world.ship.x = c.shipX;
        world.ship.y = c.shipY;
        updateBattery(game);
        EXPECT_EQ(world.shield, c.shieldAfter) << c.shipX << "," << c.shipY;
        if (c.shieldAfter != c.shieldBefore) {
            EXPECT_FALSE(world.battery.active);
        }
    }
}

TEST_F(PickupsTest, AStrayRockTakesTheFirstFreeSlotAndGoesOnFromIt) {
    world.level = 3;
    for (int i = 0; i < 5; ++i) putRock(i, 1, 10, 10, 1, 1);
    putRock(2, kFreeSlot, 77, 88, -3, 2);  // a rock destroyed moments earlier
    due(world.strayRockTimer, 30);
    random.push({rFor(32, 20)});
    updateStrayRockTimer(game);
    EXPECT_EQ(random.calls, 1);
    EXPECT_EQ(world.strayRockTimer.start, pc.time());
    EXPECT_EQ(world.strayRockTimer.interval, 20);
    EXPECT_EQ(world.rocks.state[2], kStrayRock);
    EXPECT_EQ(world.rocks.image[2], machine.sprites.strayRockImage.data());
    EXPECT_EQ(world.rocks.x[2], 77);
    EXPECT_EQ(world.rocks.y[2], 88);
    EXPECT_EQ(world.rocks.dx[2], -3);
    EXPECT_EQ(world.rocks.dy[2], 2);
}

TEST_F(PickupsTest, StrayRockIntervalsShortenWithTheLevelToTen) {
    struct Case {
        std::int16_t level;
        int r;
        int interval;
    };
    for (const Case& c : {Case{2, 32767, 32}, Case{2, rFor(33, 9), 10}, Case{24, 32767, 10},
                          Case{40, 32767, 10}, Case{40, 0, 10}}) {
        for (int i = 0; i < 40; ++i) putRock(i, 4, 10, 10, 1, 1);
        world.level = c.level;
        due(world.strayRockTimer, 25);
        random.push({c.r});
        updateStrayRockTimer(game);
        EXPECT_EQ(world.strayRockTimer.interval, c.interval) << c.level;
    }
}

TEST_F(PickupsTest, NoStrayRockWhenSlotsUpToThirtyNineAreTaken) {
    for (int i = 0; i < 40; ++i) putRock(i, 4, 10, 10, 1, 1);
    due(world.strayRockTimer, 25);
    updateStrayRockTimer(game);
    EXPECT_EQ(world.rocks.state[40], kFreeSlot);
    EXPECT_EQ(world.rocks.state[41], kFreeSlot);
}

// A slot that has held no rock this level rests at (319, 180) and never
// moves; a stray rock put there must come onto the field like a new rock.
TEST_F(PickupsTest, AStrayRockInANeverUsedSlotEntersLikeANewRock) {
    world.level = 2;
    world.rockCount = 8;
    for (int i = 0; i < 8; ++i) putRock(i, 2, 10, 10, 1, 1);
    for (int frame = 0; frame < 3; ++frame) moveAndDrawRocks(game);
    EXPECT_EQ(world.rocks.x[8], 319);
    EXPECT_EQ(world.rocks.y[8], 180);

    due(world.strayRockTimer, 25);
    random.push({0});                              // interval
    random.push({rFor(304, 155), rFor(184, 20)});  // too near the ship: x 55
    pushVelocity(random, 0);                       // no still component allowed
    pushVelocity(random, 2);
    random.push({rFor(304, 250), rFor(184, 150)});
    pushVelocity(random, -1);
    pushVelocity(random, 3);
    updateStrayRockTimer(game);
    EXPECT_EQ(random.calls, 1 + 6 + 6);
    EXPECT_EQ(world.rocks.state[8], kStrayRock);
    EXPECT_EQ(world.rocks.x[8], 250);
    EXPECT_EQ(world.rocks.y[8], 150);
    EXPECT_EQ(world.rocks.dx[8], -1);
    EXPECT_EQ(world.rocks.dy[8], 3);
    EXPECT_TRUE(world.slotHasHeldRock[8]);

    // It counts, drifts, shows and can be shot.
    countRocksLeft(world, machine.sprites);
    EXPECT_EQ(world.rocksLeft, 9);
    moveAndDrawRocks(game);
    EXPECT_EQ(world.rocks.x[8], 249);
    EXPECT_EQ(world.rocks.y[8], 153);
    EXPECT_EQ(pixel(250, 150), testing::kStrayRockColour);
}

TEST_F(PickupsTest, AStrayRockInAFreedSlotKeepsThatSlotsDrift) {
    world.rockCount = 8;
    for (int i = 0; i < 8; ++i) putRock(i, 2, 10, 10, 1, 1);
    putRock(3, kFreeSlot, 100, 60, 2, -1);
    due(world.strayRockTimer, 25);
    updateStrayRockTimer(game);
    EXPECT_EQ(random.calls, 1);
    EXPECT_EQ(world.rocks.state[3], kStrayRock);
    EXPECT_EQ(world.rocks.x[3], 100);
    EXPECT_EQ(world.rocks.dx[3], 2);
}

TEST_F(PickupsTest, AStrayRockBeyondRockCountIsFreedBeforeItIsDrawn) {
    world.rockCount = 8;
    for (int i = 0; i <= 8; ++i) putRock(i, 2, 10, 10, 1, 1);
    due(world.strayRockTimer, 25);
    updateStrayRockTimer(game);
    // Slot 9 has never held a rock, but it goes at once: it takes only the
    // interval's one random number and stays where the slot rests, so every
    // later random choice of the game is the one it always was.
    EXPECT_EQ(random.calls, 1);
    EXPECT_EQ(world.rocks.state[9], kStrayRock);
    EXPECT_EQ(world.rocks.x[9], 0);
    EXPECT_EQ(world.rocks.y[9], 0);
    EXPECT_EQ(world.rocks.dx[9], 0);
    EXPECT_FALSE(world.slotHasHeldRock[9]);
    countRocksLeft(world, machine.sprites);
    EXPECT_EQ(world.rocks.state[9], kFreeSlot);
    EXPECT_EQ(world.rocksLeft, 9);
}

TEST_F(PickupsTest, TheStarEntersAtTheEdgeItsNumberNames) {
    struct Case {
        int edgeR, placeR;
        int x, y;
    };
    const Case cases[] = {
        {rFor(16, 0), rFor(310, 123), 123, 1},  {rFor(16, 3), rFor(310, 309), 309, 1},
        {rFor(16, 4), rFor(310, 5), 5, 190},    {rFor(16, 7), rFor(310, 5), 5, 190},
        {rFor(16, 8), rFor(190, 77), 1, 77},    {rFor(16, 11), rFor(190, 189), 1, 189},
        {rFor(16, 12), rFor(190, 40), 310, 40}, {rFor(16, 15), rFor(190, 0), 310, 0},
    };
    world.level = 10;
    world.ship.x = 155;
    world.ship.y = 95;
    for (const Case& c : cases) {
        world.star.active = false;
        due(world.starTimer, 20);
        random.push({rFor(35, 30), c.edgeR, c.placeR});
        const int callsBefore = random.calls;
        updateStar(game);
        EXPECT_EQ(random.calls - callsBefore, 3);
        EXPECT_EQ(world.starTimer.interval, 30);
        EXPECT_TRUE(world.star.active);
        EXPECT_EQ(pixel(c.x, c.y), kStarColour);
        // Then it has moved once towards the ship.
        EXPECT_EQ(world.star.x, c.x + (c.x < 157 ? 6 : -6)) << c.edgeR;
        EXPECT_EQ(world.star.y, c.y + (c.y < 97 ? 3 : -3)) << c.edgeR;
    }
}

TEST_F(PickupsTest, StarIntervalsAreAtLeastTwenty) {
    for (const int level : {4, 25, 50}) {
        world.level = static_cast<std::int16_t>(level);
        due(world.starTimer, 20);
        random.push({0, 0, 0});
        updateStar(game);
        EXPECT_EQ(world.starTimer.interval, 20);
    }
}

TEST_F(PickupsTest, TheStarHomesInSixAcrossAndThreeDownAFrame) {
    world.ship.x = 100;
    world.ship.y = 150;
    world.star = {true, 310, 20, 0, 0};
    std::vector<int> xs;
    for (int frame = 0; frame < 40; ++frame) {
        updateStar(game);
        xs.push_back(world.star.x);
    }
    for (int frame = 0; frame < 35; ++frame) EXPECT_EQ(xs[frame], 304 - 6 * frame);
    // level with the ship (x + 2 = 102) it swings six pixels to either side
    EXPECT_EQ(std::vector<int>(xs.begin() + 34, xs.end()),
              (std::vector<int>{100, 106, 100, 106, 100, 106}));
    EXPECT_EQ(world.star.y, 20 + 3 * 40);
    EXPECT_TRUE(world.star.active);
}

// Down while above the ship's row + 2, up from there on: level with the ship
// it swings three pixels to either side of that row.
TEST_F(PickupsTest, TheStarStepsDownOnlyWhileAboveTheShipsRowPlusTwo) {
    struct Case {
        int y;
        std::vector<int> ys;  // after each of three frames
    };
    const Case cases[] = {
        {100, {103, 100, 103}},  // sy + 1: down, then back up from sy + 4
        {101, {98, 101, 98}},    // sy + 2 counts as level: up first
        {102, {99, 102, 99}},
        {90, {93, 96, 99}},
    };
    for (const Case& c : cases) {
        world.ship.x = 100;
        world.ship.y = 99;
        world.shield = 40.0f;
        world.star = {true, 300, static_cast<std::int16_t>(c.y), 0, 0};
        std::vector<int> ys;
        for (int frame = 0; frame < 3; ++frame) {
            updateStar(game);
            ys.push_back(world.star.y);
        }
        EXPECT_EQ(ys, c.ys) << "from y " << c.y;
        EXPECT_TRUE(world.star.active);
    }
}

TEST_F(PickupsTest, FourTouchesOfTheStarTakeAFullShieldToZero) {
    world.ship.x = 100;
    world.ship.y = 100;
    for (int touch = 0; touch < 4; ++touch) {
        machine.drawBuffer.fill(0);
        world.star = {true, 109, 99, 0, 0};  // (sx + 9, sy - 1): just within reach
        updateStar(game);
        EXPECT_FALSE(world.star.active);
        EXPECT_EQ(pixel(99, 99), kFlashColour);
    }
    EXPECT_EQ(world.shield, 0.0f);
}

TEST_F(PickupsTest, TheStarTouchesWithinTheShipsSquareGrownUpAndLeft) {
    struct Case {
        int x, y;
        bool touches;
    };
    for (const Case& c : {Case{99, 99, true}, Case{109, 109, true}, Case{98, 100, false},
                          Case{100, 98, false}, Case{110, 100, false}, Case{100, 110, false}}) {
        world.shield = 40.0f;
        world.ship.x = 100;
        world.ship.y = 100;
        world.star = {true, static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), 0, 0};
        updateStar(game);
        EXPECT_EQ(world.shield, c.touches ? 30.0f : 40.0f) << c.x << "," << c.y;
        EXPECT_EQ(world.star.active, !c.touches);
    }
}

}  // namespace
}  // namespace zarkon

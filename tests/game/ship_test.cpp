/*
 * Checks steering, thrust, jumping, firing and the movement of the ship. steerShip turns held keys
 * into changes of the ship once per frame, with a repeat counter for each key that decides whether
 * the key acts in that frame, and moveShip then applies course and speed to the position. Heading
 * is where the ship points and course is where it travels; many cases are about when the second
 * follows the first. The tests set the counters by hand because their starting value shifts every
 * later action by a frame.
 */
#include "game/ship.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/game_fixture.h"

namespace zarkon {
namespace {

using testing::GameFixture;
using testing::rFor;

class ShipTest : public GameFixture {
protected:
    // Keys stay down until releaseAll, so a test that changes keys has to release the old one
    // first or both would act.
    void hold(Action action) { machine.keyboard.keyFlags[action] = 1; }
    void releaseAll() { machine.keyboard.keyFlags.fill(0); }
    // Steers `frames` times with the held keys; returns the speed after each.
    std::vector<int> speedsOver(int frames) {
        std::vector<int> speeds;
        for (int i = 0; i < frames; ++i) {
            steerShip(game);
            speeds.push_back(world.ship.speed);
        }
        return speeds;
    }
};

TEST_F(ShipTest, HeldUpSpeedsUpEverySecondFrameToFour) {
    world.ship.heading = world.ship.course = 2;
    world.ship.upRepeat = 0;
    hold(kUp);
    // From 0, the first frame only raises the counter and the second acts, which starts the
    // counter over. Speed therefore rises on frames 2, 4, 6 and 8, and frame 10 acts without
    // effect because 4 is the limit.
    EXPECT_EQ(speedsOver(10), (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4, 4, 4}));
    EXPECT_EQ(world.ship.course, 2);
}

TEST_F(ShipTest, ACounterAlreadyAtOneActsOnTheFirstFrame) {
    world.ship.upRepeat = 1;
    hold(kUp);
    EXPECT_EQ(speedsOver(3), (std::vector<int>{1, 1, 2}));
}

TEST_F(ShipTest, ThrustFirstSwingsTheCourseOntoTheHeading) {
    Ship& ship = world.ship;
    ship.heading = 2;
    ship.course = 2;
    ship.speed = 3;
    ship.x = 100;
    ship.leftRepeat = 1;
    // Turning while moving leaves the course alone: three frames bring the heading from 2 to 0,
    // but the ship still moves along course 2 at speed 3, from column 100 to 103.
    hold(kLeft);
    steerShip(game);  // 2 -> 1
    steerShip(game);
    steerShip(game);  // 1 -> 0
    EXPECT_EQ(ship.heading, 0);
    EXPECT_EQ(ship.course, 2);
    moveShip(ship);
    EXPECT_EQ(ship.x, 103);  // still travelling right

    releaseAll();
    hold(kUp);
    // With the counter at 1 the key acts at once. That first action is spent on setting the course
    // to the heading, and only the next one, two frames later, raises the speed from 3 to 4.
    ship.upRepeat = 1;
    steerShip(game);
    EXPECT_EQ(ship.course, 0);
    EXPECT_EQ(ship.speed, 3);
    steerShip(game);
    steerShip(game);
    EXPECT_EQ(ship.speed, 4);
}

TEST_F(ShipTest, BrakingToRestPointsTheCourseAlongTheHeading) {
    Ship& ship = world.ship;
    ship.heading = 5;
    ship.course = 1;
    ship.speed = 1;
    ship.downRepeat = 1;
    ship.upRepeat = 0;
    hold(kDown);
    steerShip(game);
    EXPECT_EQ(ship.speed, 0);
    EXPECT_EQ(ship.course, 5);
    // Arming sets the other key's counter to 1, so that key acts in the first frame it is held.
    EXPECT_EQ(ship.upRepeat, 1);  // Down arms Up only when it acts
    ship.upRepeat = 0;
    steerShip(game);  // counter 0 -> 1, no action
    EXPECT_EQ(ship.upRepeat, 0);
    steerShip(game);  // acts: speed stays 0
    EXPECT_EQ(ship.speed, 0);
    EXPECT_EQ(ship.upRepeat, 1);
}

TEST_F(ShipTest, TurningWrapsTheHeadingAndTurnsTheCourseOnlyAtRest) {
    Ship& ship = world.ship;
    ship.heading = ship.course = 0;
    ship.leftRepeat = 1;
    hold(kLeft);
    // At rest the course turns along with the heading, and heading 0 turned left becomes 7.
    steerShip(game);
    EXPECT_EQ(ship.heading, 7);
    EXPECT_EQ(ship.course, 7);
    EXPECT_EQ(ship.rightRepeat, 1);  // the partner acts at once when pressed next

    releaseAll();
    hold(kRight);
    steerShip(game);
    EXPECT_EQ(ship.heading, 0);
    steerShip(game);
    steerShip(game);
    EXPECT_EQ(ship.heading, 1);

    // Once the ship has speed, the same turn moves only the heading; the course stays at 1.
    ship.speed = 2;
    ship.course = 1;
    steerShip(game);
    steerShip(game);
    EXPECT_EQ(ship.heading, 2);
    EXPECT_EQ(ship.course, 1);
}

TEST_F(ShipTest, UpArmsDownInEveryFrameItIsHeld) {
    Ship& ship = world.ship;
    ship.downRepeat = 0;
    ship.upRepeat = 0;
    hold(kUp);
    // Up does not act in this frame, as its counter only goes from 0 to 1, yet Down is armed
    // already. Down behaves differently and arms Up only in frames where it acts.
    steerShip(game);
    EXPECT_EQ(ship.downRepeat, 1);
    releaseAll();
    hold(kDown);
    ship.speed = 3;
    steerShip(game);
    EXPECT_EQ(ship.speed, 2);
}

TEST_F(ShipTest, JumpTakesTwoNumbersAndLeavesTheMotion) {
    Ship& ship = world.ship;
    ship.jumpRepeat = 0;
    ship.speed = 2;
    ship.course = 3;
    ship.heading = 4;
    hold(kJump);
    // Column first, then row: x is drawn below 310 and y below 190. The queue is filled before the
    // arming frame, and the zero calls after it show that no number is taken early.
    random.push({rFor(310, 309), rFor(190, 0)});
    steerShip(game);  // arms
    EXPECT_EQ(random.calls, 0);
    steerShip(game);
    EXPECT_EQ(random.calls, 2);
    EXPECT_EQ(ship.x, 309);
    EXPECT_EQ(ship.y, 0);
    EXPECT_EQ(ship.speed, 2);
    EXPECT_EQ(ship.course, 3);
    EXPECT_EQ(ship.heading, 4);
}

TEST_F(ShipTest, HeldFireLaunchesABoltEverySecondFrame) {
    world.ship.fireRepeat = 0;
    hold(kFire);
    std::vector<float> energy;
    for (int i = 0; i < 6; ++i) {
        steerShip(game);
        energy.push_back(world.laserEnergy);
    }
    // Each bolt costs 1, and whole numbers of this size are exact in a float, so comparing for
    // equality works.
    EXPECT_EQ(energy, (std::vector<float>{250, 249, 249, 248, 248, 247}));
}

TEST_F(ShipTest, DrawsItsHeadingsImageAtItsPosition) {
    // Just one pixel of image 3 is set, which makes both the choice of image and its top-left
    // position visible.
    machine.sprites.shipImages[3].fill(0);
    machine.sprites.shipImages[3][0] = 77;
    world.ship.heading = 3;
    world.ship.x = 10;
    world.ship.y = 20;
    drawShip(game);
    EXPECT_EQ(pixel(10, 20), 77);
    EXPECT_EQ(pixel(11, 20), 0);
}

struct MoveCase {
    int course, speed, x, y;
    int expectedX, expectedY;
};

// Needs no fixture, since moveShip works on a Ship alone.
class MoveShipTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveShipTest, MovesAndWraps) {
    const MoveCase c = GetParam();
    Ship ship;
    ship.course = static_cast<std::int16_t>(c.course);
    ship.speed = static_cast<std::int16_t>(c.speed);
    ship.x = static_cast<std::int16_t>(c.x);
    ship.y = static_cast<std::int16_t>(c.y);
    moveShip(ship);
    EXPECT_EQ(ship.x, c.expectedX);
    EXPECT_EQ(ship.y, c.expectedY);
}

// Courses count clockwise in eighths from 0 for straight up, and a diagonal moves by the full
// speed on both axes, so course 1 at speed 2 goes from (100, 100) to (102, 98). Rows wrap between
// 182 and 3: moving up from 5 by 4 gives 1, which becomes 182, and moving down from 182 gives 183,
// which becomes 3. The wrap test depends on the course and not on the speed, so a ship at rest can
// still be moved by it.
INSTANTIATE_TEST_SUITE_P(Courses, MoveShipTest,
                         ::testing::Values(
                             // course speed x y -> x y
                             MoveCase{1, 2, 100, 100, 102, 98}, MoveCase{3, 4, 100, 100, 104, 104},
                             MoveCase{5, 1, 100, 100, 99, 101}, MoveCase{7, 3, 100, 100, 97, 97},
                             // straight left stands on column 0 for a frame, then wraps
                             MoveCase{6, 1, 1, 50, 0, 50}, MoveCase{6, 1, 0, 50, 319, 50},
                             // the diagonals wrap at once
                             MoveCase{5, 1, 1, 50, 319, 51}, MoveCase{7, 1, 1, 50, 319, 49},
                             MoveCase{2, 1, 319, 50, 1, 50}, MoveCase{0, 4, 100, 5, 100, 182},
                             MoveCase{4, 1, 100, 182, 100, 3},
                             // a jump off the rows wraps at once on a course with a vertical part,
                             // even at rest, and stays on a level course
                             MoveCase{0, 0, 100, 185, 100, 3}, MoveCase{2, 0, 100, 185, 100, 185},
                             MoveCase{6, 0, 100, 189, 100, 189}, MoveCase{4, 0, 100, 1, 100, 182},
                             // a jump to column 0
                             MoveCase{1, 0, 0, 50, 319, 50}, MoveCase{2, 0, 0, 50, 319, 50},
                             MoveCase{0, 0, 0, 50, 0, 50}, MoveCase{6, 0, 0, 50, 0, 50}));

}  // namespace
}  // namespace zarkon

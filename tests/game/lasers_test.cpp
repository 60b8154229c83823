/*
 * Follows laser bolts from the shot to the impact by setting up a known world, calling the game
 * functions directly and reading the slot arrays back. Firing turns the ship's position and
 * heading into a bolt slot with a head and two limits; moving draws and advances that bolt; a hit
 * is judged for one point and one bolt slot. Some tests go through a whole bolt frame, while
 * others hand laserHit a point, so that box edges can be probed exactly. Tests that loop over
 * cases call clearField first, which frees the slots and resets the energies but leaves the score
 * alone.
 */
#include "game/lasers.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/rocks.h"
#include "tests/game/game_fixture.h"

namespace zarkon {
namespace {

using testing::GameFixture;
using testing::pushVelocity;

class LasersTest : public GameFixture {
protected:
    // The bolt lands in slot 0 as long as that slot is free, which the tests reading slot 0
    // afterwards rely on.
    void fireFrom(std::int16_t x, std::int16_t y, std::int16_t heading) {
        world.ship.x = x;
        world.ship.y = y;
        world.ship.heading = heading;
        fireLaser(game);
    }

    // Flies slot 0 until it ends; the heads at which it was drawn.
    std::vector<std::pair<int, int>> drawnHeads() {
        // The head is copied before moveBolts because the call advances it after drawing. The
        // frame in which the bolt ends is left out. The cap of 100 frames keeps a bolt that never
        // ends from hanging the test, and a finished flight leaves slot 0 free for the next shot.
        std::vector<std::pair<int, int>> heads;
        for (int frame = 0; frame < 100 && world.lasers.direction[0] != kFreeSlot; ++frame) {
            const std::pair<int, int> head{world.lasers.x[0], world.lasers.y[0]};
            moveBolts(game);
            if (world.lasers.direction[0] != kFreeSlot) heads.push_back(head);
        }
        return heads;
    }
};

struct BoltStartCase {
    int shipX, shipY, heading;
    int x, y, limitX, limitY;
};

// Adding only the parameter interface to LasersTest keeps fireFrom available to the parameterised
// cases.
class BoltStartTest : public LasersTest, public ::testing::WithParamInterface<BoltStartCase> {};

TEST_P(BoltStartTest, StartsAtTheShipsNoseWithItsLimits) {
    const BoltStartCase c = GetParam();
    fireFrom(static_cast<std::int16_t>(c.shipX), static_cast<std::int16_t>(c.shipY),
             static_cast<std::int16_t>(c.heading));
    EXPECT_EQ(world.lasers.direction[0], c.heading);
    EXPECT_EQ(world.lasers.x[0], c.x);
    EXPECT_EQ(world.lasers.y[0], c.y);
    EXPECT_EQ(world.lasers.limitX[0], c.limitX);
    EXPECT_EQ(world.lasers.limitY[0], c.limitY);
}

// From (100, 100), heading 2 puts the head at x 109 and the limit 55 further on, at 164. From x
// 300 the same sum would give 364, so the limit stops at 318. In the last three rows, head y 153
// plus 32 gives 185, but 154 gives 188 instead of 186.
INSTANTIATE_TEST_SUITE_P(
    Headings, BoltStartTest,
    ::testing::Values(
        // ship x y heading -> head x y, limit x y
        BoltStartCase{100, 100, 0, 104, 100, 104, 54},
        BoltStartCase{100, 100, 1, 107, 101, 147, 61},
        BoltStartCase{100, 100, 2, 109, 104, 164, 104},
        BoltStartCase{100, 100, 3, 108, 108, 148, 145},
        BoltStartCase{100, 100, 4, 104, 109, 104, 155},
        BoltStartCase{100, 100, 5, 101, 107, 46, 139}, BoltStartCase{100, 100, 6, 98, 104, 46, 104},
        BoltStartCase{100, 100, 7, 101, 101, 61, 61},
        // the limits near the edges
        BoltStartCase{10, 20, 0, 14, 20, 14, 2}, BoltStartCase{300, 100, 2, 309, 104, 318, 104},
        BoltStartCase{271, 150, 3, 279, 158, 318, 190},
        BoltStartCase{100, 133, 4, 104, 142, 104, 188}, BoltStartCase{55, 100, 6, 53, 104, 1, 104},
        BoltStartCase{40, 40, 7, 41, 41, 1, 2},
        // heading 5's odd test: 146 still gets 185, 147 and 148 get 188
        BoltStartCase{100, 146, 5, 101, 153, 46, 185},
        BoltStartCase{100, 147, 5, 101, 154, 46, 188},
        BoltStartCase{100, 148, 5, 101, 155, 46, 188}));

// A bolt moves 5 pixels a frame and ends once its head passes the limit. Upwards from y 95 the
// limit is 49, so 50 is the last head drawn. To the right the limit is 219, and a head exactly on
// it is still drawn, which makes 12 heads from 164.
TEST_F(LasersTest, BoltsFlyTheirFixedDistance) {
    fireFrom(155, 95, 0);
    std::vector<std::pair<int, int>> up;
    for (int y = 95; y >= 50; y -= 5) up.emplace_back(159, y);
    EXPECT_EQ(drawnHeads(), up);

    fireFrom(155, 95, 2);
    std::vector<std::pair<int, int>> right;
    for (int x = 164; x <= 219; x += 5) right.emplace_back(x, 99);
    EXPECT_EQ(right.size(), 12u);
    EXPECT_EQ(drawnHeads(), right);

    // Near the edge the limit is 2, so the flight stops after y 5; the next head would be 0.
    fireFrom(155, 20, 0);
    EXPECT_EQ(drawnHeads(),
              (std::vector<std::pair<int, int>>{{159, 20}, {159, 15}, {159, 10}, {159, 5}}));

    fireFrom(300, 95, 2);
    EXPECT_EQ(drawnHeads(), (std::vector<std::pair<int, int>>{{309, 99}, {314, 99}}));
}

TEST_F(LasersTest, ABoltIsDrawnAsAThreePixelSegmentInColour59) {
    fireFrom(100, 100, 1);  // head (107, 101), segment up-right
    moveBolts(game);
    EXPECT_EQ(pixel(107, 101), 59);
    EXPECT_EQ(pixel(108, 100), 59);
    EXPECT_EQ(pixel(109, 99), 59);
    // The fourth pixel along the diagonal must stay blank, which fixes the segment's length at
    // three.
    EXPECT_EQ(pixel(110, 98), 0);
    EXPECT_EQ(world.lasers.x[0], 112);
    EXPECT_EQ(world.lasers.y[0], 96);
}

// Each direction tests one point against the rocks: a small rock whose small
// box has that point as its top-left corner, or as its bottom-right one, is
// destroyed; so no other point can pass for it.
TEST_F(LasersTest, EachDirectionHitsAtItsOwnPoint) {
    struct Case {
        std::int16_t direction;
        int hitX, hitY;  // from the head
    };
    const Case cases[] = {{0, 0, -2}, {1, 2, -3}, {2, 2, 0},  {3, 2, 2},
                          {4, 0, 2},  {5, -2, 2}, {6, -2, 0}, {7, -2, 0}};
    constexpr std::int16_t kHeadX = 150, kHeadY = 100;
    for (const Case& c : cases) {
        // The two placements have just one point in common. For direction 0 the tested point is
        // (150, 98): the first box covers x 150..158 and y 98..105, the second x 142..150 and y
        // 91..98.
        for (const bool topLeft : {true, false}) {
            clearField();
            const int hx = kHeadX + c.hitX, hy = kHeadY + c.hitY;
            // The small box spans x + 2..x + 10 and y + 2..y + 9.
            putRock(3, 4, static_cast<std::int16_t>(topLeft ? hx - 2 : hx - 10),
                    static_cast<std::int16_t>(topLeft ? hy - 2 : hy - 9));
            world.lasers.direction[0] = c.direction;
            world.lasers.x[0] = kHeadX;
            world.lasers.y[0] = kHeadY;
            // An axis with a nonzero offset gets the screen edge as its limit, and one with a zero
            // offset gets the head's own coordinate. Direction 7 therefore has limitX 0 and limitY
            // 100.
            world.lasers.limitX[0] = c.hitX < 0 ? 0 : c.hitX > 0 ? 319 : kHeadX;
            world.lasers.limitY[0] = c.hitY < 0 ? 0 : c.hitY > 0 ? 199 : kHeadY;
            // The score carries over between cases, so the 300 points are measured as a
            // difference. They also show that the bolt ended by a hit and not at its limit.
            const std::uint32_t before = world.score;
            moveBolts(game);
            EXPECT_EQ(world.rocks.state[3], kFreeSlot)
                << "direction " << c.direction
                << (topLeft ? ", box below right" : ", box above left");
            EXPECT_EQ(world.score - before, 300u) << "direction " << c.direction;
            EXPECT_EQ(world.lasers.direction[0], kFreeSlot) << "direction " << c.direction;
        }
    }
}

TEST_F(LasersTest, FireNeedsEnergyAndAFreeSlotButChirpsWithoutASlot) {
    world.laserEnergy = 0.5f;
    fireLaser(game);
    EXPECT_TRUE(host.tones.empty());
    EXPECT_EQ(world.lasers.direction[0], kFreeSlot);

    // Filling every slot costs 8 energy in total, from 20 down to 12.
    world.laserEnergy = 20.0f;
    for (int j = 0; j < kLaserSlots; ++j) fireLaser(game);
    EXPECT_EQ(world.laserEnergy, 12.0f);
    for (int j = 0; j < kLaserSlots; ++j) EXPECT_NE(world.lasers.direction[j], kFreeSlot);

    // With no free slot the shot still sounds, but no energy is taken.
    const std::size_t tonesBefore = host.tones.size();
    fireLaser(game);
    EXPECT_GT(host.tones.size(), tonesBefore);
    EXPECT_EQ(world.laserEnergy, 12.0f);

    // Freeing a slot in the middle shows that firing looks for a free slot instead of counting
    // upwards.
    world.lasers.direction[5] = kFreeSlot;
    world.ship.heading = 6;
    fireLaser(game);
    EXPECT_EQ(world.lasers.direction[5], 6);
}

TEST_F(LasersTest, SplitHalvesGoAfterEverySlotInUseSkippingTheSlotAfterTheBigRocks) {
    for (int i = 0; i < 8; ++i) putRock(i, 2, static_cast<std::int16_t>(20 * i), 30, 1, 1);
    world.rockCount = 8;
    // (x + 13, y + 13) lies in the big box but not in the small one.
    laserHit(game, 13, 43, 0);
    // The count goes from 8 to 9 and the new half takes the slot with that number, so slot 8 stays
    // free. State 2 becomes 5 for both halves, and the new one starts at the old rock's position.
    EXPECT_EQ(world.rockCount, 9);
    EXPECT_EQ(world.rocks.state[0], 5);
    EXPECT_EQ(world.rocks.state[9], 5);
    EXPECT_EQ(world.rocks.image[9], machine.sprites.smallRockImages[1].data());
    EXPECT_EQ(world.rocks.x[9], 0);
    EXPECT_EQ(world.rocks.y[9], 30);
    laserHit(game, 33, 43, 1);
    EXPECT_EQ(world.rocks.state[10], 5);
    EXPECT_EQ(world.rocks.x[10], 20);
    EXPECT_EQ(world.rocks.state[8], kFreeSlot);
    EXPECT_EQ(world.score, 400u);
    EXPECT_EQ(world.extraShipCounter, 400u);
}

TEST_F(LasersTest, ASplitGivesBothHalvesNewVelocitiesNeverBothZero) {
    putRock(0, 2, 100, 100, 1, 1);
    world.rockCount = 8;
    world.lasers.direction[3] = 0;
    // Four zero velocities use eight random numbers, two each. Both halves would then stand still,
    // so the old one gets dy 2 and the new one dy -2.
    for (int i = 0; i < 4; ++i) pushVelocity(random, 0);
    laserHit(game, 113, 113, 3);
    EXPECT_EQ(random.calls, 8);
    EXPECT_EQ(world.lasers.direction[3], kFreeSlot);
    EXPECT_EQ(world.rocks.dx[0], 0);
    EXPECT_EQ(world.rocks.dy[0], 2);
    EXPECT_EQ(world.rocks.dx[9], 0);
    EXPECT_EQ(world.rocks.dy[9], -2);
    EXPECT_EQ(world.score, 200u);

    putRock(1, 3, 200, 100, 1, 1);
    // The velocities are drawn in the order dx, dy of the old half, then dx, dy of the new one.
    pushVelocity(random, -3);
    pushVelocity(random, 2);
    pushVelocity(random, 1);
    pushVelocity(random, -1);
    laserHit(game, 213, 113, 3);
    EXPECT_EQ(world.rocks.state[1], 6);
    EXPECT_EQ(world.rocks.state[10], 6);
    EXPECT_EQ(world.rocks.dx[1], -3);
    EXPECT_EQ(world.rocks.dy[1], 2);
    EXPECT_EQ(world.rocks.dx[10], 1);
    EXPECT_EQ(world.rocks.dy[10], -1);
}

TEST_F(LasersTest, APointInBothBoxesSplitsTheRockAndDestroysTheNewHalf) {
    putRock(0, 1, 100, 100, 1, 1);
    world.rockCount = 8;
    // The split scores 200 and puts the new half in slot 9 at the same position. The same call
    // then reaches slot 9, finds the point in its small box and adds 300. Slot 0 is not tested
    // again, and rockCount stays at 9 although the new half is gone.
    laserHit(game, 105, 105, 0);
    EXPECT_EQ(world.score, 500u);
    EXPECT_EQ(world.rocks.state[0], 4);
    EXPECT_EQ(world.rocks.state[9], kFreeSlot);
    EXPECT_EQ(world.rocks.image[9], machine.sprites.emptySlotImage.data());
    EXPECT_EQ(world.rockCount, 9);
}

TEST_F(LasersTest, SmallAndStrayRocksFallOnlyToThePointsOfTheirSmallBox) {
    struct Case {
        std::int16_t state;
        int px, py;
        std::uint32_t points;
    };
    // With the rock at (100, 100) the small box covers x 102..110 and y 102..109, both ends
    // included. The first two rows hit opposite corners; 101, 111 and y 110 each miss by one
    // pixel.
    const Case cases[] = {
        {4, 102, 102, 300},
        {6, 110, 109, 300},
        {kStrayRock, 105, 105, 100},
        // in the first box, outside the second: the bolt flies on
        {5, 101, 105, 0},
        {5, 111, 105, 0},
        {5, 105, 110, 0},
        {5, 114, 114, 0},
    };
    for (const Case& c : cases) {
        clearField();
        world.score = 0;
        putRock(2, c.state, 100, 100, 1, 1);
        world.lasers.direction[0] = 4;
        laserHit(game, static_cast<std::int16_t>(c.px), static_cast<std::int16_t>(c.py), 0);
        EXPECT_EQ(world.score, c.points) << c.state << " at " << c.px << "," << c.py;
        if (c.points > 0) {
            EXPECT_EQ(world.rocks.state[2], kFreeSlot);
            EXPECT_EQ(world.rocks.image[2], machine.sprites.emptySlotImage.data());
            EXPECT_EQ(world.lasers.direction[0], kFreeSlot);
        } else {
            EXPECT_EQ(world.rocks.state[2], c.state);
            EXPECT_EQ(world.lasers.direction[0], 4);
        }
    }
}

TEST_F(LasersTest, CrossingTheBatteryOrTheStarRemovesItAndTheBoltFliesOn) {
    world.battery = {true, 50, 50, 1, 1};
    world.star = {true, 200, 150, 3, 3};
    world.lasers.direction[0] = 2;
    // A shield of 20 would show any change made by shooting the battery.
    const float shield = world.shield = 20.0f;
    laserHit(game, 52, 55, 0);  // battery box corner (x + 2, y + 5)
    EXPECT_FALSE(world.battery.active);
    EXPECT_EQ(world.shield, shield);
    EXPECT_EQ(world.lasers.direction[0], 2);
    laserHit(game, 205, 155, 0);
    EXPECT_FALSE(world.star.active);
    EXPECT_EQ(world.lasers.direction[0], 2);

    world.battery.active = true;
    // One pixel left of the box corner, then one pixel above it, must both miss.
    laserHit(game, 51, 55, 0);
    laserHit(game, 52, 54, 0);
    EXPECT_TRUE(world.battery.active);
}

TEST_F(LasersTest, ABoltCrossingTheBatteryStillHitsARockAtTheSamePoint) {
    world.battery = {true, 100, 100, 1, 1};
    putRock(0, 4, 100, 100, 1, 1);
    world.lasers.direction[0] = 2;
    // The point lies in the battery's box and in the rock's small box, so removing the battery
    // must not end the search.
    laserHit(game, 105, 106, 0);
    EXPECT_FALSE(world.battery.active);
    EXPECT_EQ(world.rocks.state[0], kFreeSlot);
}

TEST_F(LasersTest, TheHitPauseTakesNineMillisecondsOffTheFrameWhileAtLeastOneIsLeft) {
    struct Case {
        float frameDelay;
        float afterFirst;
        float afterSecond;
        std::uint64_t pausedMicros;
    };
    // Each pause lasts 7 ms but takes 9 off the delay. From 20 two hits leave 11 and then 2,
    // pausing 14 ms in all. From 10 exactly 1 is left, which still allows the pause; from 9.5 only
    // 0.5 would be left, so nothing happens.
    const Case cases[] = {
        {15.0f, 6.0f, 6.0f, 7000}, {20.0f, 11.0f, 2.0f, 14000}, {10.0f, 1.0f, 1.0f, 7000},
        {9.5f, 9.5f, 9.5f, 0},     {0.0f, 0.0f, 0.0f, 0},
    };
    // What two hits cost without any pause: their flips.
    clearField();
    machine.program.frameDelay = 0.0f;
    // Both rocks stand on the same spot, so the single laserHit call below strikes them both.
    putRock(0, 4, 100, 100);
    putRock(1, 4, 100, 100);
    std::uint64_t start = pc.nowMicros();
    laserHit(game, 105, 105, 0);
    const std::uint64_t flipsOnly = pc.nowMicros() - start;

    for (const Case& c : cases) {
        clearField();
        machine.program.frameDelay = c.frameDelay;
        putRock(0, 4, 100, 100);
        putRock(1, 4, 200, 100);
        start = pc.nowMicros();
        laserHit(game, 105, 105, 0);
        EXPECT_EQ(machine.program.frameDelay, c.afterFirst) << c.frameDelay;
        laserHit(game, 205, 105, 0);
        EXPECT_EQ(machine.program.frameDelay, c.afterSecond) << c.frameDelay;
        EXPECT_EQ(pc.nowMicros() - start - flipsOnly, c.pausedMicros) << c.frameDelay;
    }
}

TEST_F(LasersTest, RechargeGivesFiveEveryFiveClockSecondsUpTo250) {
    world.laserEnergy = 240.0f;
    world.rechargeTimer.start = pc.time();
    pc.sleep(4);
    rechargeLasers(game);
    EXPECT_EQ(world.laserEnergy, 240.0f);
    pc.sleep(1);
    rechargeLasers(game);
    EXPECT_EQ(world.laserEnergy, 245.0f);
    EXPECT_EQ(world.rechargeTimer.start, pc.time());
    // The timer was restarted by the recharge just made, so a second call at the same time adds
    // nothing.
    rechargeLasers(game);
    EXPECT_EQ(world.laserEnergy, 245.0f);

    world.laserEnergy = 248.0f;
    // Seven seconds are enough for one portion, and 248 plus 5 is cut to 250.
    pc.sleep(7);
    rechargeLasers(game);
    EXPECT_EQ(world.laserEnergy, 250.0f);

    // a clock set back does nothing
    world.rechargeTimer.start = pc.time() + 100;
    world.laserEnergy = 10.0f;
    rechargeLasers(game);
    EXPECT_EQ(world.laserEnergy, 10.0f);
}

}  // namespace
}  // namespace zarkon

/*
 * Sets up the fixture's world by hand, runs one rock function and reads back the slots, the shield
 * or the drawn pixels. Contact is checked as a parameterised suite over offsets between rock and
 * ship, the rest by single cases and small tables. Placement takes its numbers from a scripted
 * random source, so values must be queued in the order placeNewRock asks for them: x, y, dx, dy.
 */
#include "game/rocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "tests/game/game_fixture.h"

namespace zarkon {
namespace {

using testing::GameFixture;
using testing::kBigRockColour;
using testing::kFlashColour;
using testing::kSmallRockColour;
using testing::pushVelocity;
using testing::rFor;

class RocksTest : public GameFixture {};

// The upper bound is inclusive: with rockCount 9, slot 9 still counts while slot 10 is freed
// despite its live state. Slots 0, 3 and 9 make the three, and slot 4 drops out because of its
// empty image.
TEST_F(RocksTest, CountingFreesStaleSlotsAndCountsTheRest) {
    world.rockCount = 9;
    putRock(0, 1, 10, 10);
    putRock(3, 5, 10, 10);
    putRock(9, kStrayRock, 10, 10);
    putRock(10, 4, 10, 10);  // above rockCount
    putRock(4, 6, 10, 10);
    world.rocks.image[4] = machine.sprites.emptySlotImage.data();  // live state, empty image
    countRocksLeft(world, machine.sprites);
    EXPECT_EQ(world.rocksLeft, 3);
    EXPECT_EQ(world.rocks.state[10], kFreeSlot);
    EXPECT_EQ(world.rocks.image[10], machine.sprites.emptySlotImage.data());
    EXPECT_EQ(world.rocks.state[4], kFreeSlot);
    EXPECT_EQ(world.rocks.state[9], kStrayRock);
}

// The limits for y are uneven: 3 - 2 = 1 goes to 180, but 179 + 2 = 181 goes to 1. A rock far
// outside is set on the edge and not shifted by the field's size, so x = -50 + 2 = -48 becomes
// 319.
TEST_F(RocksTest, RocksWrapAroundTheField) {
    struct Case {
        int x, y, dx, dy;
        int expectedX, expectedY;
    };
    const Case cases[] = {
        {100, 179, 0, 2, 100, 1},  {100, 3, 0, -2, 100, 180},  {100, 180, 0, -2, 100, 178},
        {100, 4, 0, -2, 100, 2},   {100, 178, 0, 2, 100, 180}, {319, 50, 1, 0, 1, 50},
        {1, 50, -1, 0, 319, 50},   {318, 50, 1, 0, 319, 50},   {0, 0, 0, 0, 319, 180},
        {-50, -5, 2, 3, 319, 180}, {-50, 10, 1, -3, 319, 7},
    };
    for (const Case& c : cases) {
        clearField();
        putRock(0, 1, static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y),
                static_cast<std::int16_t>(c.dx), static_cast<std::int16_t>(c.dy));
        moveAndDrawRocks(game);
        EXPECT_EQ(world.rocks.x[0], c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(world.rocks.y[0], c.expectedY) << c.x << "," << c.y;
    }
}

TEST_F(RocksTest, RocksAreDrawnWhereTheyStoodOnlyOnRowsOneTo179) {
    struct Case {
        int y;
        bool drawn;
    };
    for (const Case c :
         {Case{0, false}, Case{1, true}, Case{179, true}, Case{180, false}, Case{-5, false}}) {
        machine.drawBuffer.fill(0);
        clearField();
        // The speed of 3 tells the old place from the new: drawn after the move, the rock would
        // leave column 100 blank and ink column 114.
        putRock(0, 4, 100, static_cast<std::int16_t>(c.y), 3, 0);
        moveAndDrawRocks(game);
        const bool anything = std::any_of(machine.drawBuffer.begin(), machine.drawBuffer.end(),
                                          [](std::uint8_t p) { return p != 0; });
        EXPECT_EQ(anything, c.drawn) << c.y;
        if (c.drawn) {
            EXPECT_EQ(pixel(100, c.y), kSmallRockColour);
            EXPECT_EQ(pixel(113, c.y + 13), kSmallRockColour);
            EXPECT_EQ(pixel(114, c.y), 0);
        }
    }
}

// The rock covers columns 310 to 323. The buffer is one run of 320-byte rows, so columns 320 to
// 323 land on columns 0 to 3 of row 51.
TEST_F(RocksTest, ARockAtTheRightEdgeShowsOnTheLeftOneRowLower) {
    putRock(0, 1, 310, 50, 1, 1);
    moveAndDrawRocks(game);
    EXPECT_EQ(pixel(319, 50), kBigRockColour);
    EXPECT_EQ(pixel(0, 51), kBigRockColour);  // column 320 of row 50
    EXPECT_EQ(pixel(3, 51), kBigRockColour);
    EXPECT_EQ(pixel(4, 51), 0);
}

struct ContactCase {
    std::int16_t state;
    int offsetX, offsetY;
    bool touches;
};

void PrintTo(const ContactCase& c, std::ostream* os) {
    *os << "state " << c.state << " at (sx" << std::showpos << c.offsetX << ", sy" << c.offsetY
        << std::noshowpos << (c.touches ? ") touches" : ") keeps off");
}

class RockContactTest : public GameFixture, public ::testing::WithParamInterface<ContactCase> {};

// A point must lie some way inside the rock's picture. With a small rock at offset 5, the point at
// sx + 8 is 3 columns in and touches; at offset 6 it is 2 in and misses. Big rocks reach further
// out: offset 7, 1 column in, still touches.
TEST_P(RockContactTest, OnlyTheShipsFourCornerPointsCount) {
    const ContactCase c = GetParam();
    world.ship.x = 100;
    world.ship.y = 100;
    putRock(5, c.state, static_cast<std::int16_t>(100 + c.offsetX),
            static_cast<std::int16_t>(100 + c.offsetY));
    checkRockContact(game);
    EXPECT_EQ(world.shield, c.touches ? 39.0f : 40.0f);
    EXPECT_EQ(pixel(99, 99) == kFlashColour, c.touches);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, RockContactTest,
    ::testing::Values(
        // small rock: only the bottom-right point (sx + 8, sy + 8) reaches its box
        ContactCase{4, 5, 5, true}, ContactCase{4, 6, 5, false}, ContactCase{4, 5, 6, false},
        ContactCase{kStrayRock, 5, 5, true}, ContactCase{6, -9, -8, true},
        ContactCase{6, -10, -8, false}, ContactCase{5, -2, 0, true},
        // big rock, every kind of it: the corners of its box lie outside the small one's
        ContactCase{1, 7, 7, true}, ContactCase{2, 8, 7, false}, ContactCase{3, 7, 8, false},
        ContactCase{1, -12, -11, true}, ContactCase{1, -12, -12, false}, ContactCase{2, 7, 7, true},
        ContactCase{3, 7, 7, true}, ContactCase{3, -12, -11, true},
        // the top-right point (sx + 8, sy + 1) alone, pinned on every side
        ContactCase{4, 5, -2, true}, ContactCase{7, 5, -8, true}, ContactCase{4, 6, -2, false},
        ContactCase{4, 5, -9, false}, ContactCase{2, 7, -11, true}, ContactCase{2, 8, -11, false},
        ContactCase{2, 7, -12, false},
        // a free slot never touches
        ContactCase{kFreeSlot, 0, 0, false}));

TEST_F(RocksTest, TwoRocksInContactCostOneShieldAsOneDoes) {
    world.ship.x = 100;
    world.ship.y = 100;
    putRock(0, 1, 100, 100);
    putRock(1, 4, 100, 100);
    checkRockContact(game);
    EXPECT_EQ(world.shield, 39.0f);
}

// Each axis is shifted on its own, even when the other is already clear of the ship. From the
// ship's coordinate to 50 above it, 100 is taken off (155 becomes 55); from 50 below it, 50 is
// taken off (106 becomes 56). The result may be negative, as 45 - 50 = -5.
TEST_F(RocksTest, ANewRockKeepsAwayFromTheShip) {
    struct Case {
        int randomX, randomY;
        int x, y;
    };
    // With the ship at (155, 95) no rock starts with x 106..205 or y 46..145.
    const Case cases[] = {
        {155, 10, 55, 10},  {205, 10, 105, 10}, {206, 10, 206, 10}, {106, 10, 56, 10},
        {105, 10, 55, 10},  {104, 10, 104, 10}, {10, 95, 10, -5},   {10, 145, 10, 45},
        {10, 146, 10, 146}, {10, 46, 10, -4},   {10, 45, 10, -5},   {10, 44, 10, 44},
    };
    for (const Case& c : cases) {
        random.push({rFor(304, c.randomX), rFor(184, c.randomY)});
        pushVelocity(random, 1);
        pushVelocity(random, -1);
        placeNewRock(world, random, 3);
        EXPECT_EQ(world.rocks.x[3], c.x) << c.randomX;
        EXPECT_EQ(world.rocks.y[3], c.y) << c.randomY;
        EXPECT_EQ(world.rocks.dx[3], 1);
        EXPECT_EQ(world.rocks.dy[3], -1);
    }
}

// The zero dy rejects the whole first try, so the position is drawn afresh too. A try uses six
// random numbers, one for each coordinate and two for each speed, hence 12 calls for two tries.
TEST_F(RocksTest, ANewRockWithAStillComponentIsPlacedAgain) {
    random.push({rFor(304, 10), rFor(184, 10)});
    pushVelocity(random, 2);
    pushVelocity(random, 0);
    random.push({rFor(304, 300), rFor(184, 180)});
    pushVelocity(random, -2);
    pushVelocity(random, 3);
    placeNewRock(world, random, 0);
    EXPECT_EQ(random.calls, 12);
    EXPECT_EQ(world.rocks.x[0], 300);
    EXPECT_EQ(world.rocks.y[0], 180);
    EXPECT_EQ(world.rocks.dx[0], -2);
    EXPECT_EQ(world.rocks.dy[0], 3);
}

}  // namespace
}  // namespace zarkon

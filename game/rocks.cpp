/*
 * Runs the rocks as slots in the parallel arrays of world.rocks, where a slot's state decides
 * whether it counts and can hurt the ship. placeNewRock sets position and velocity,
 * moveAndDrawRocks carries the slots along, and checkRockContact tests live rocks against the
 * ship. freeRockSlot changes just state and image, so a freed slot goes on drifting.
 */
#include "game/rocks.h"

#include <array>

namespace zarkon {

namespace {

bool isLive(std::int16_t state) { return state >= 1 && state <= 7; }

// Contact boxes relative to the rock's top-left corner, bounds included.
struct ContactBox {
    std::int16_t fromX, toX, fromY, toY;
};
constexpr ContactBox kBigRockContact{1, 13, 1, 12};   // states 1..3
constexpr ContactBox kSmallRockContact{3, 10, 3, 9};  // states 4..7

struct Offset {
    std::int16_t x, y;
};
// Only the corners are tested: top-left, bottom-left, top-right, bottom-right.
constexpr std::array<Offset, 4> kShipTestPoints = {{{1, 1}, {1, 8}, {8, 1}, {8, 8}}};

// One of the four keep-away tests: if 0 <= difference <= 50, move back 50.
void keepAway(std::int16_t& value, std::int32_t difference) {
    if (difference >= 0 && difference <= 50) value = static_cast<std::int16_t>(value - 50);
}

}  // namespace

bool rockTouchesPoint(std::int16_t state, std::int16_t x, std::int16_t y, std::int16_t px,
                      std::int16_t py) {
    // A rock at x 100 is hit from 101 to 113 when big, from 103 to 110 when small. A state above 3
    // takes the small box, so the caller must filter out free slots first.
    const ContactBox& box = state <= 3 ? kBigRockContact : kSmallRockContact;
    return x + box.fromX <= px && px <= x + box.toX && y + box.fromY <= py && py <= y + box.toY;
}

void freeRockSlot(World& world, const SpritePack& sprites, int slot) {
    world.rocks.state[slot] = kFreeSlot;
    world.rocks.image[slot] = sprites.emptySlotImage.data();
}

void countRocksLeft(World& world, const SpritePack& sprites) {
    RockTable& rocks = world.rocks;
    const Sprite empty = sprites.emptySlotImage.data();
    world.rocksLeft = 0;
    for (int i = 0; i < kRockSlots; ++i) {
        if (!isLive(rocks.state[i])) continue;
        // rockCount is a slot index, not a length: slot rockCount itself still counts. The image
        // is compared by address, which works because freeRockSlot stores this same pointer.
        if (rocks.image[i] == empty || i > world.rockCount) {
            freeRockSlot(world, sprites, i);
        } else {
            ++world.rocksLeft;
        }
    }
}

void moveAndDrawRocks(GameContext& game) {
    RockTable& rocks = game.world.rocks;
    FrameBufferKit& kit = game.machine.kit;
    for (int i = 0; i < kRockSlots; ++i) {
        // Free slots are drawn too, with the empty image.
        if (rocks.y[i] > 0 && rocks.y[i] < 180)
            kit.blitMasked(rocks.x[i], rocks.y[i], 14, 14, rocks.image[i]);
        const std::int16_t nx = static_cast<std::int16_t>(rocks.x[i] + rocks.dx[i]);
        const std::int16_t ny = static_cast<std::int16_t>(rocks.y[i] + rocks.dy[i]);
        if (ny < 2) {
            // Row 180 fails the drawing test above, so a rock wrapped to it is not drawn there:
            // with dy -2, y goes 3, 180, 178.
            rocks.y[i] = 180;
        } else if (ny > 180) {
            rocks.y[i] = 1;
        } else {
            rocks.y[i] = ny;
        }
        if (nx < 1) {
            rocks.x[i] = 319;
        } else if (nx > 319) {
            rocks.x[i] = 1;
        } else {
            rocks.x[i] = nx;
        }
    }
}

void checkRockContact(GameContext& game) {
    World& world = game.world;
    const RockTable& rocks = world.rocks;
    const Ship& ship = world.ship;
    int count = 0;
    for (int i = 0; i < kRockSlots; ++i) {
        if (!isLive(rocks.state[i])) continue;
        for (const Offset& point : kShipTestPoints) {
            if (rockTouchesPoint(rocks.state[i], rocks.x[i], rocks.y[i],
                                 static_cast<std::int16_t>(ship.x + point.x),
                                 static_cast<std::int16_t>(ship.y + point.y)))
                ++count;
        }
    }
    if (count >= 1) {
        // The 11x11 flash reaches one pixel beyond the 9x9 ship on each side.
        game.machine.kit.blitMasked(static_cast<std::int16_t>(ship.x - 1),
                                    static_cast<std::int16_t>(ship.y - 1), 11, 11,
                                    game.machine.sprites.shieldFlashImage.data());
        world.shield -= 1.0f;
    }
}

void placeNewRock(World& world, RandomSource& random, int slot) {
    RockTable& rocks = world.rocks;
    const Ship& ship = world.ship;
    do {
        rocks.x[slot] = randomBelow(random, 304);
        rocks.y[slot] = randomBelow(random, 184);
        // Four tests in this order, each on the values as they now stand.
        keepAway(rocks.x[slot], rocks.x[slot] - ship.x);
        keepAway(rocks.y[slot], rocks.y[slot] - ship.y);
        // Catches a rock the first tests moved back: with ship.x 100, x 120 becomes 70, then 20.
        // Each axis ends at least 50 below the ship's value or more than 50 above it, and may be
        // negative.
        keepAway(rocks.x[slot], ship.x - rocks.x[slot]);
        keepAway(rocks.y[slot], ship.y - rocks.y[slot]);
        // randomVelocity yields 0 about one time in four; the whole round, position included, is
        // then drawn again, using six random numbers.
        rocks.dx[slot] = randomVelocity(random);
        rocks.dy[slot] = randomVelocity(random);
    } while (rocks.dy[slot] == 0 || rocks.dx[slot] == 0);
}

}  // namespace zarkon

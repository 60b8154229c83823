#include "game/lasers.h"

#include <array>

#include "game/rocks.h"

namespace zarkon {

namespace {

constexpr std::int16_t kBoltColour = 59;

// One limit of a bolt: `base + add` when `base + testAdd` lies on the right
// side of `bound`, else `otherwise`. A rule without a test is just base + add.
struct LimitRule {
    enum Test : std::uint8_t { none, lessThan, greaterThan };
    std::int16_t add;
    Test test;
    std::int16_t testAdd;
    std::int16_t bound;
    std::int16_t otherwise;

    std::int16_t operator()(std::int16_t base) const {
        const std::int16_t value = static_cast<std::int16_t>(base + add);
        const std::int16_t tested = static_cast<std::int16_t>(base + testAdd);
        switch (test) {
            case none:
                return value;
            case lessThan:
                return tested < bound ? value : otherwise;
            case greaterThan:
                return tested > bound ? value : otherwise;
        }
        return value;
    }
};

struct BoltStart {
    std::int16_t headX;  // from the ship's x
    std::int16_t headY;  // from the ship's y
    LimitRule limitX;    // on the ship's x
    LimitRule limitY;    // on the ship's y
};

using L = LimitRule;

// Heading 5's limitY tests sy + 40 < 187 but gives 188 otherwise, so a ship
// at y 147 or 148 gets a limit of 188 instead of 186 or 187. Kept as the
// game always played it.
constexpr std::array<BoltStart, 8> kBoltStarts = {{
    {4, 0, {4, L::none, 0, 0, 0}, {-46, L::greaterThan, -47, 1, 2}},             // 0 up
    {7, 1, {47, L::lessThan, 48, 319, 318}, {-39, L::greaterThan, -40, 1, 2}},   // 1 up-right
    {9, 4, {64, L::lessThan, 65, 319, 318}, {4, L::none, 0, 0, 0}},              // 2 right
    {8, 8, {48, L::lessThan, 49, 319, 318}, {45, L::lessThan, 46, 191, 190}},    // 3 down-right
    {4, 9, {4, L::none, 0, 0, 0}, {55, L::lessThan, 56, 189, 188}},              // 4 down
    {1, 7, {-54, L::greaterThan, -55, 0, 1}, {39, L::lessThan, 40, 187, 188}},   // 5 down-left
    {-2, 4, {-54, L::greaterThan, -55, 0, 1}, {4, L::none, 0, 0, 0}},            // 6 left
    {1, 1, {-39, L::greaterThan, -40, 0, 1}, {-39, L::greaterThan, -40, 1, 2}},  // 7 up-left
}};

// One frame of a bolt by direction. The bolt ends when its head has passed a
// limit in the direction it travels (endX/endY: -1 below the limit, +1 above
// it, 0 no test). The hit point is the far end of the segment, except for
// direction 1 (a row further up) and 7 (the head's own row).
struct BoltFlight {
    std::int16_t endX, endY;
    std::int16_t segmentX, segmentY;
    std::int16_t hitX, hitY;
    std::int16_t moveX, moveY;
};

constexpr std::array<BoltFlight, 8> kBoltFlights = {{
    {0, -1, 0, -2, 0, -2, 0, -5},     // 0
    {+1, -1, 2, -2, 2, -3, 5, -5},    // 1
    {+1, 0, 2, 0, 2, 0, 5, 0},        // 2
    {+1, +1, 2, 2, 2, 2, 5, 5},       // 3
    {0, +1, 0, 2, 0, 2, 0, 5},        // 4
    {-1, +1, -2, 2, -2, 2, -5, 5},    // 5
    {-1, 0, -2, 0, -2, 0, -5, 0},     // 6
    {-1, -1, -2, -2, -2, 0, -5, -5},  // 7
}};

bool pastLimit(std::int16_t end, std::int16_t value, std::int16_t limit) {
    return (end < 0 && value < limit) || (end > 0 && value > limit);
}

bool within(std::int16_t v, int from, int to) { return from <= v && v <= to; }

void addPoints(World& world, std::uint32_t points) {
    world.extraShipCounter += points;
    world.score += points;
}

}  // namespace

void fireLaser(GameContext& game) {
    World& world = game.world;
    if (world.laserEnergy < 1.0f) return;
    game.machine.speaker.playFireSound();

    LaserTable& lasers = world.lasers;
    int j = 0;
    while (j < kLaserSlots && lasers.direction[j] != kFreeSlot) ++j;
    if (j == kLaserSlots) return;

    world.laserEnergy -= 1.0f;
    const Ship& ship = world.ship;
    const BoltStart& start = kBoltStarts[ship.heading & 7];
    lasers.direction[j] = ship.heading;
    lasers.x[j] = static_cast<std::int16_t>(ship.x + start.headX);
    lasers.y[j] = static_cast<std::int16_t>(ship.y + start.headY);
    lasers.limitX[j] = start.limitX(ship.x);
    lasers.limitY[j] = start.limitY(ship.y);
}

void moveBolts(GameContext& game) {
    LaserTable& lasers = game.world.lasers;
    for (std::int16_t j = 0; j < kLaserSlots; ++j) {
        const std::int16_t direction = lasers.direction[j];
        if (direction < 0 || direction > 7) continue;
        const BoltFlight& flight = kBoltFlights[direction];
        if (pastLimit(flight.endX, lasers.x[j], lasers.limitX[j]) ||
            pastLimit(flight.endY, lasers.y[j], lasers.limitY[j])) {
            lasers.direction[j] = kFreeSlot;
            continue;
        }
        const std::int16_t x = lasers.x[j];
        const std::int16_t y = lasers.y[j];
        FrameBufferKit::drawLine(x, y, static_cast<std::int16_t>(x + flight.segmentX),
                                 static_cast<std::int16_t>(y + flight.segmentY), kBoltColour,
                                 game.machine.drawBuffer);
        laserHit(game, static_cast<std::int16_t>(x + flight.hitX),
                 static_cast<std::int16_t>(y + flight.hitY), j);
        // The head moves on even when the hit freed the slot; nobody reads it then.
        lasers.x[j] = static_cast<std::int16_t>(x + flight.moveX);
        lasers.y[j] = static_cast<std::int16_t>(y + flight.moveY);
    }
}

void hitPause(GameContext& game) {
    float& frameDelay = game.machine.program.frameDelay;
    if (frameDelay - 9.0f >= 1.0f) {
        game.machine.pc.delay(7);
        frameDelay -= 9.0f;
    }
}

void laserHit(GameContext& game, std::int16_t px, std::int16_t py, std::int16_t slot) {
    World& world = game.world;
    RockTable& rocks = world.rocks;
    FrameBufferKit& kit = game.machine.kit;
    const SpritePack& sprites = game.machine.sprites;

    // Slot order matters: the half made by a split lies in a later slot, so
    // a point inside its small box destroys it later in this same scan.
    for (int i = 0; i < kRockSlots; ++i) {
        if (!within(px, rocks.x[i], rocks.x[i] + 14) || !within(py, rocks.y[i], rocks.y[i] + 14))
            continue;
        const std::int16_t state = rocks.state[i];
        if (state >= 1 && state <= 3) {
            world.lasers.direction[slot] = kFreeSlot;
            addPoints(world, kBigRockPoints);
            // The half goes after every slot in use, never into the slot
            // right after the level's big rocks. rockCount starts at 20 at
            // most and grows only by splits of those big rocks, so n <= 40.
            ++world.rockCount;
            const std::int16_t n = world.rockCount;
            rocks.x[n] = rocks.x[i];
            rocks.y[n] = rocks.y[i];
            kit.blitMasked(static_cast<std::int16_t>(rocks.x[i] - rocks.dx[i]),
                           static_cast<std::int16_t>(rocks.y[i] - rocks.dy[i]), 20, 20,
                           sprites.bigRockBurstImages[state - 1].data());
            const std::int16_t small = static_cast<std::int16_t>(state + 3);
            rocks.state[n] = small;
            rocks.state[i] = small;
            rocks.image[n] = sprites.smallRockImages[state - 1].data();
            rocks.image[i] = sprites.smallRockImages[state - 1].data();
            world.slotHasHeldRock[n] = true;
            kit.flipToScreen();
            hitPause(game);
            rocks.dx[i] = randomVelocity(game.random);
            rocks.dy[i] = randomVelocity(game.random);
            rocks.dx[n] = randomVelocity(game.random);
            rocks.dy[n] = randomVelocity(game.random);
            if (rocks.dy[i] == 0 && rocks.dx[i] == 0) rocks.dy[i] = 2;
            if (rocks.dy[n] == 0 && rocks.dx[n] == 0) rocks.dy[n] = -2;
        } else if (state >= 4 && state <= 7 && within(px, rocks.x[i] + 2, rocks.x[i] + 10) &&
                   within(py, rocks.y[i] + 2, rocks.y[i] + 9)) {
            world.lasers.direction[slot] = kFreeSlot;
            kit.blitMasked(static_cast<std::int16_t>(rocks.x[i] - rocks.dx[i]),
                           static_cast<std::int16_t>(rocks.y[i] - rocks.dy[i]), 14, 14,
                           sprites.rockBurstImages[state - 4].data());
            kit.flipToScreen();
            hitPause(game);
            addPoints(world, state == kStrayRock ? kStrayRockPoints : kSmallRockPoints);
            freeRockSlot(world, sprites, i);
        }
    }

    // Battery and Star vanish when crossed, active or not; the bolt flies on.
    const Battery& battery = world.battery;
    if (within(px, battery.x + 2, battery.x + 13) && within(py, battery.y + 5, battery.y + 13))
        world.battery.active = false;
    const Star& star = world.star;
    if (within(px, star.x, star.x + 5) && within(py, star.y, star.y + 5)) world.star.active = false;
}

void rechargeLasers(GameContext& game) {
    World& world = game.world;
    const std::int32_t now = game.machine.pc.time();
    if (now - world.rechargeTimer.start >= 5) {
        world.rechargeTimer.start = now;
        world.laserEnergy += 5.0f;
        if (world.laserEnergy > kMaxLaserEnergy) world.laserEnergy = kMaxLaserEnergy;
    }
}

}  // namespace zarkon

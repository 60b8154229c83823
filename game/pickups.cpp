#include "game/pickups.h"

#include <array>

#include "game/rocks.h"

namespace zarkon {

namespace {

// randomBelow(n), raised to `floor` when smaller.
std::int16_t intervalOf(RandomSource& random, std::int16_t n, std::int16_t floor) {
    const std::int16_t value = randomBelow(random, n);
    return value < floor ? floor : value;
}

// Only slots 0 to 39 count for the stray rock, as they always have.
constexpr int kStraySlots = 40;

bool strayRockOnField(const RockTable& rocks) {
    for (int i = 0; i < kStraySlots; ++i)
        if (rocks.state[i] == kStrayRock) return true;
    return false;
}

struct Offset {
    std::int16_t x, y;
};
// The ship's corners tested against the battery.
constexpr std::array<Offset, 4> kBatteryTestPoints = {{{0, 0}, {0, 9}, {9, 0}, {9, 9}}};

}  // namespace

bool timerFires(const Timer& timer, std::int32_t now) {
    return now - timer.start == timer.interval;
}

void updateBattery(GameContext& game) {
    World& world = game.world;
    Battery& battery = world.battery;
    const std::int32_t now = game.machine.pc.time();

    if (timerFires(world.batteryTimer, now)) {
        world.batteryTimer.start = now;
        battery.active = true;
        battery.x = randomBelow(game.random, 150);
        battery.y = 1;
        battery.dx = randomBelow(game.random, 4);
        battery.dy = randomBelow(game.random, 4);
        if (battery.dy == 0) battery.dy = 2;
        world.batteryTimer.interval =
            intervalOf(game.random, static_cast<std::int16_t>(world.level + 45), 15);
        // No battery while a stray rock is out; the next one comes a whole
        // new interval later.
        if (strayRockOnField(world.rocks)) battery.active = false;
    }

    if (!battery.active) return;
    game.machine.kit.blitMasked(battery.x, battery.y, 10, 6,
                                game.machine.sprites.batteryImage.data());
    battery.x = static_cast<std::int16_t>(battery.x + battery.dx);
    battery.y = static_cast<std::int16_t>(battery.y + battery.dy);
    if (battery.x >= 305 || battery.y >= 185) battery.active = false;

    // Picked up at the new position, even in the move that took it off the field.
    const Ship& ship = world.ship;
    bool touched = false;
    for (const Offset& corner : kBatteryTestPoints) {
        const int px = ship.x + corner.x;
        const int py = ship.y + corner.y;
        if (battery.x <= px && px <= battery.x + 10 && battery.y <= py && py <= battery.y + 6)
            touched = true;
    }
    if (touched) {
        world.shield += 15.0f;
        if (world.shield > kMaxShield) world.shield = kMaxShield;
        battery.active = false;
    }
}

void updateStrayRockTimer(GameContext& game) {
    World& world = game.world;
    const std::int32_t now = game.machine.pc.time();
    if (!timerFires(world.strayRockTimer, now)) return;

    world.strayRockTimer.start = now;
    world.strayRockTimer.interval =
        intervalOf(game.random, static_cast<std::int16_t>(35 - world.level), 10);

    RockTable& rocks = world.rocks;
    for (int i = 0; i < kStraySlots; ++i) {
        if (rocks.state[i] != kFreeSlot) continue;
        rocks.state[i] = kStrayRock;
        rocks.image[i] = game.machine.sprites.strayRockImage.data();
        // A slot that held a rock goes on from where that rock would be now.
        // One that never did rests at (319, 180) with no velocity: a stray
        // rock there would never show, could not be shot and would keep the
        // level from ending. It enters the field like a new rock instead.
        // Not so in the slot past rockCount (every live slot taken): that one
        // is freed at the start of the next frame before it is drawn, and
        // placing it would only use up random numbers the game needs later.
        if (!world.slotHasHeldRock[i] && i <= world.rockCount) {
            placeNewRock(world, game.random, i);
            world.slotHasHeldRock[i] = true;
        }
        return;
    }
}

void updateStar(GameContext& game) {
    World& world = game.world;
    Star& star = world.star;
    const std::int32_t now = game.machine.pc.time();

    if (timerFires(world.starTimer, now)) {
        world.starTimer.start = now;
        world.starTimer.interval =
            intervalOf(game.random, static_cast<std::int16_t>(45 - world.level), 20);
        star.active = true;
        const std::int16_t edge = randomBelow(game.random, 16);
        if (edge <= 3) {
            star.x = randomBelow(game.random, 310);
            star.y = 1;
        } else if (edge <= 7) {
            star.x = randomBelow(game.random, 310);
            star.y = 190;
        } else if (edge <= 11) {
            star.y = randomBelow(game.random, 190);
            star.x = 1;
        } else {
            star.y = randomBelow(game.random, 190);
            star.x = 310;
        }
    }

    if (!star.active) return;
    const Ship& ship = world.ship;
    star.stepX = star.x < ship.x + 2 ? 3 : -3;
    star.stepY = star.y < ship.y + 2 ? 3 : -3;
    game.machine.kit.blitMasked(star.x, star.y, 5, 5, game.machine.sprites.starImage.data());
    if (ship.y - 1 <= star.y && star.y <= ship.y + 9 && ship.x - 1 <= star.x &&
        star.x <= ship.x + 9) {
        game.machine.kit.blitMasked(static_cast<std::int16_t>(ship.x - 1),
                                    static_cast<std::int16_t>(ship.y - 1), 11, 11,
                                    game.machine.sprites.shieldFlashImage.data());
        star.active = false;
        world.shield -= 10.0f;
    }
    star.x = static_cast<std::int16_t>(star.x + 2 * star.stepX);
    star.y = static_cast<std::int16_t>(star.y + star.stepY);
}

}  // namespace zarkon

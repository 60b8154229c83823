/*
 * Resets a new game's counters and shield, and scales raw random numbers into ranges.
 */
#include "game/world.h"

namespace zarkon {

void startNewGame(World& world) {
    world.score = 0;
    world.extraShipCounter = 0;
    world.spareShips = 2;
    world.level = 0;
    world.speedUpStep = 0;
    world.shield = kMaxShield;
}

std::int16_t randomBelow(RandomSource& random, std::int16_t n) {
    const std::int32_t r = random.rand();
    // With n 304, r 16384 gives 152 and the largest r, 32767, gives 303, never n itself.
    return static_cast<std::int16_t>((r * n) / 32768);
}

std::int16_t randomVelocity(RandomSource& random) {
    const std::int16_t sign = randomBelow(random, 10);
    if (sign < 4) return static_cast<std::int16_t>(-randomBelow(random, 4));
    return randomBelow(random, 4);
}

}  // namespace zarkon

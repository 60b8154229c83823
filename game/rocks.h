// The rock field: counting live rocks (which ends a level), drawing and
// drifting every slot with wrap-around, and the ship's contact with rocks.
#pragma once

#include <cstdint>

#include "game/game_context.h"
#include "session/sprite_pack.h"

namespace zarkon {

// What a bolt's hit on a rock scores. Every score is a whole number of
// hundreds, and must stay so: score.dat keeps each high score as score / 100
// (session/high_score_table.h), so the tens of any other points would be cut
// off the table when it is saved. (The end-to-end test reads the score off
// the screen in hundreds for the same reason.)
inline constexpr std::uint32_t kBigRockPoints = 200;    // split in two
inline constexpr std::uint32_t kSmallRockPoints = 300;  // destroyed
inline constexpr std::uint32_t kStrayRockPoints = 100;  // destroyed
static_assert(kBigRockPoints % 100 == 0 && kSmallRockPoints % 100 == 0 &&
                  kStrayRockPoints % 100 == 0,
              "score.dat keeps scores in hundreds");

// Frees stale slots (an empty image, or above rockCount) and counts the rest.
void countRocksLeft(World& world, const SpritePack& sprites);

// Every slot, live or free, is drawn where it stands and then moved.
void moveAndDrawRocks(GameContext& game);

// The ship's four corner points against every live rock; any contact costs
// 1.0 of shield this frame and shows the shield flash.
void checkRockContact(GameContext& game);

// True when ship point (px, py) lies in the contact box of a rock of `state`
// whose image is at (x, y).
bool rockTouchesPoint(std::int16_t state, std::int16_t x, std::int16_t y, std::int16_t px,
                      std::int16_t py);

void freeRockSlot(World& world, const SpritePack& sprites, int slot);

// Where and how fast a new rock enters slot `slot`: a random place kept away
// from the ship, and a velocity with neither component 0. The state is left
// to the caller.
void placeNewRock(World& world, RandomSource& random, int slot);

}  // namespace zarkon

// The World: all state of one game of ZARKON, from the counters to the rock
// and laser tables, the battery, the Star of Destruction and the timers that
// bring them. Every part of the game play reads and writes its fields by
// name; there are no accessors.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/screen_buffer.h"

namespace zarkon {

inline constexpr int kRockSlots = 42;
inline constexpr int kLaserSlots = 8;
inline constexpr std::int16_t kFreeSlot = 9;
inline constexpr std::int16_t kMaxSpeed = 4;
inline constexpr float kMaxShield = 40.0f;
inline constexpr float kMaxLaserEnergy = 250.0f;
inline constexpr std::uint32_t kPointsPerExtraShip = 50000;
inline constexpr std::int16_t kShipStartX = 155;
inline constexpr std::int16_t kShipStartY = 95;

// Rock state codes (0 and 8 never occur in play).
inline constexpr std::int16_t kStrayRock = 7;

struct Ship {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t heading = 0;  // 0 up, then clockwise in 45 degree steps
    std::int16_t course = 0;   // where the ship travels, same numbering
    std::int16_t speed = 0;    // 0..4
    std::int16_t upRepeat = 0;
    std::int16_t downRepeat = 0;
    std::int16_t leftRepeat = 0;
    std::int16_t rightRepeat = 0;
    std::int16_t fireRepeat = 0;
    std::int16_t jumpRepeat = 0;
};

// 42 slots as parallel arrays. States 1..3 big rocks, 4..6 small rocks,
// 7 the stray rock, 9 free. Free slots keep drifting with their velocity.
struct RockTable {
    std::array<std::int16_t, kRockSlots> state{};
    std::array<std::int16_t, kRockSlots> dy{};
    std::array<std::int16_t, kRockSlots> dx{};
    std::array<std::int16_t, kRockSlots> y{};
    std::array<std::int16_t, kRockSlots> x{};
    std::array<Sprite, kRockSlots> image{};
};

// 8 bolt slots as parallel arrays; (x, y) is the bolt's head, (limitX,
// limitY) the point beyond which it ends; direction 0..7, or 9 when free.
struct LaserTable {
    std::array<std::int16_t, kLaserSlots> limitY{};
    std::array<std::int16_t, kLaserSlots> y{};
    std::array<std::int16_t, kLaserSlots> limitX{};
    std::array<std::int16_t, kLaserSlots> x{};
    std::array<std::int16_t, kLaserSlots> direction{};
};

struct Battery {
    bool active = false;
    std::int16_t x = 0;  // top-left of the 10x6 image
    std::int16_t y = 0;
    std::int16_t dx = 0;
    std::int16_t dy = 0;
};

struct Star {
    bool active = false;
    std::int16_t x = 0;  // top-left of the 5x5 image
    std::int16_t y = 0;
    std::int16_t stepX = 0;  // +3 or -3; the Star moves 2 * stepX a frame
    std::int16_t stepY = 0;
};

// The clock second at which the timer last started, and for the timers that
// fire once per interval, that interval in seconds.
struct Timer {
    std::int32_t start = 0;
    std::int16_t interval = 0;
};

struct RechargeTimer {
    std::int32_t start = 0;
};

struct World {
    std::uint32_t score = 0;
    std::uint32_t extraShipCounter = 0;
    std::int16_t spareShips = 0;
    std::int16_t level = 0;
    std::int16_t speedUpStep = 0;
    float shield = kMaxShield;
    float laserEnergy = 0.0f;
    float levelFrameDelay = 0.0f;
    std::int16_t rockCount = 8;  // highest slot that may hold a live rock
    std::int16_t rocksLeft = 0;
    std::int16_t repeatThreshold = 1;

    Ship ship;
    RockTable rocks;
    LaserTable lasers;
    Battery battery;
    Star star;

    Timer batteryTimer;
    Timer strayRockTimer;
    Timer starTimer;
    RechargeTimer rechargeTimer;

    // Which rock slots have held a rock since the level was set up. A free
    // slot that never did sits at (319, 180) without moving; a stray rock
    // put there needs an entry of its own (see updateStrayRockTimer).
    std::array<bool, kRockSlots> slotHasHeldRock{};
};

// The values every new game starts with. heading, course and the repeat
// counters are deliberately left as the last game left them.
void startNewGame(World& world);

// The source of the game's random numbers: the C library's 15-bit rand,
// 0..32767. Tests feed chosen numbers through their own source.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int rand() = 0;
};

// (r * n) / 32768 in 32-bit signed arithmetic, truncated toward zero, on one
// number r of the source. For n <= 0 the result lies in n+1..0.
std::int16_t randomBelow(RandomSource& random, std::int16_t n);

// -3..3 from two numbers: a coin of 4 in 10 for the sign, then 0..3.
std::int16_t randomVelocity(RandomSource& random);

}  // namespace zarkon

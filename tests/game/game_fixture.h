// The game-play tests' fixture: the machine rig (tests/support/machine_rig.h)
// with test sprites, and a World driven by chosen random numbers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "game/game_context.h"
#include "game/level_flow.h"
#include "game/world.h"
#include "tests/support/machine_rig.h"

namespace zarkon::testing {

// Random numbers given by the test, one per call. Once they run out every
// call gives `whenEmpty`, the largest number: never a still velocity, so a
// placement loop always ends.
class ScriptedRandom : public RandomSource {
public:
    std::deque<int> values;
    int whenEmpty = 32767;
    int calls = 0;

    void push(std::initializer_list<int> rs) { values.insert(values.end(), rs); }
    int rand() override {
        ++calls;
        if (values.empty()) return whenEmpty;
        const int r = values.front();
        values.pop_front();
        return r;
    }
};

// The smallest r for which randomBelow(n) gives `value` (n >= 1, value 0..n-1).
inline int rFor(int n, int value) { return (value * 32768 + n - 1) / n; }

// The two numbers that make randomVelocity() give v.
inline void pushVelocity(ScriptedRandom& random, int v) {
    if (v < 0) {
        random.push({rFor(10, 0), rFor(4, -v)});
    } else {
        random.push({rFor(10, 4), rFor(4, v)});
    }
}

// Colours of the test sprites: each image a solid block of its own colour.
inline constexpr std::uint8_t kShipColour = 30;
inline constexpr std::uint8_t kBigRockColour = 20;
inline constexpr std::uint8_t kSmallRockColour = 21;
inline constexpr std::uint8_t kStrayRockColour = 22;
inline constexpr std::uint8_t kFlashColour = 45;
inline constexpr std::uint8_t kBatteryColour = 40;
inline constexpr std::uint8_t kStarColour = 50;

// The game directory is an empty one of its own, so that no stray file is
// taken for game data, or with `withGameData` the built game's.
class GameFixture : public ::testing::Test, protected MachineRig<> {
protected:
    explicit GameFixture(bool withGameData = false)
        : MachineRig(withGameData ? std::optional<std::filesystem::path>(ZARKON_GAME_DIR)
                                  : std::nullopt) {
        machine.kit.setGraphicsMode();
        machine.kit.setDrawTarget(machine.drawBuffer);
        machine.keyboard.installKeyboardHandler();
        fillTestSprites();
        clearField();
    }

    void fillTestSprites() {
        for (auto& image : machine.sprites.shipImages) image.fill(kShipColour);
        for (auto& image : machine.sprites.bigRockImages) image.fill(kBigRockColour);
        for (auto& image : machine.sprites.smallRockImages) image.fill(kSmallRockColour);
        machine.sprites.strayRockImage.fill(kStrayRockColour);
        machine.sprites.emptySlotImage.fill(0);
        machine.sprites.shieldFlashImage.fill(kFlashColour);
        machine.sprites.batteryImage.fill(kBatteryColour);
        machine.sprites.starImage.fill(kStarColour);
    }

    // A level with nothing on it: every rock and laser slot free, the ship
    // at rest at its start, full energies, timers that will not fire.
    void clearField() {
        for (int i = 0; i < kRockSlots; ++i) {
            world.rocks.state[i] = kFreeSlot;
            world.rocks.image[i] = machine.sprites.emptySlotImage.data();
            world.rocks.x[i] = world.rocks.y[i] = world.rocks.dx[i] = world.rocks.dy[i] = 0;
            world.slotHasHeldRock[i] = false;
        }
        for (int j = 0; j < kLaserSlots; ++j) {
            world.lasers.direction[j] = kFreeSlot;
            world.lasers.x[j] = world.lasers.y[j] = 0;
            world.lasers.limitX[j] = world.lasers.limitY[j] = 0;
        }
        world.level = 1;
        world.rockCount = 8;
        world.ship.x = kShipStartX;
        world.ship.y = kShipStartY;
        world.ship.speed = 0;
        world.laserEnergy = kMaxLaserEnergy;
        world.shield = kMaxShield;
        const std::int32_t now = pc.time();
        for (Timer* t : {&world.batteryTimer, &world.strayRockTimer, &world.starTimer}) {
            t->start = now;
            t->interval = 300;
        }
        world.rechargeTimer.start = now;
    }

    void putRock(int slot, std::int16_t state, std::int16_t x, std::int16_t y, std::int16_t dx = 0,
                 std::int16_t dy = 0) {
        world.rocks.state[slot] = state;
        world.rocks.x[slot] = x;
        world.rocks.y[slot] = y;
        world.rocks.dx[slot] = dx;
        world.rocks.dy[slot] = dy;
        if (state >= 1 && state <= 3) {
            world.rocks.image[slot] = machine.sprites.bigRockImages[state - 1].data();
        } else if (state >= 4 && state <= 6) {
            world.rocks.image[slot] = machine.sprites.smallRockImages[state - 4].data();
        } else if (state == kStrayRock) {
            world.rocks.image[slot] = machine.sprites.strayRockImage.data();
        } else {
            world.rocks.image[slot] = machine.sprites.emptySlotImage.data();
        }
        world.slotHasHeldRock[slot] = true;
    }

    std::uint8_t pixel(int x, int y) const { return machine.drawBuffer[y * kScreenWidth + x]; }

    // Pushes a key's make and break codes so that they arrive now.
    void tapKey(std::uint8_t make) {
        host.pushKeys(pc.nowMicros(), {make, static_cast<std::uint8_t>(make | 0x80)});
    }

    World world;
    ScriptedRandom random;
    GameContext game{world, machine, random};
};

}  // namespace zarkon::testing

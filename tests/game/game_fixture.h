// A whole machine for game-play tests: the test host with virtual time, the
// PC model, the kit, fader, text, keyboard, joystick, speaker, a sprite pack,
// both screen buffers, and a World driven by chosen random numbers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>

#include "game/game_context.h"
#include "game/level_flow.h"
#include "game/world.h"
#include "session/machine.h"
#include "session/services.h"
#include "tests/support/test_host.h"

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

// An empty directory of its own, so no stray file is taken for game data.
inline std::filesystem::path makeEmptyGameDirectory() {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path dir = temp / ("zarkon-game-" + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(dir, error)) return dir;
    }
    return temp;
}

// Colours of the test sprites: each image a solid block of its own colour.
inline constexpr std::uint8_t kShipColour = 30;
inline constexpr std::uint8_t kBigRockColour = 20;
inline constexpr std::uint8_t kSmallRockColour = 21;
inline constexpr std::uint8_t kStrayRockColour = 22;
inline constexpr std::uint8_t kFlashColour = 45;
inline constexpr std::uint8_t kBatteryColour = 40;
inline constexpr std::uint8_t kStarColour = 50;

class GameFixture : public ::testing::Test {
protected:
    explicit GameFixture(bool withGameData = false)
        : ownDirectory(!withGameData),
          directory(withGameData ? std::filesystem::path(ZARKON_GAME_DIR)
                                 : makeEmptyGameDirectory()),
          files(directory) {
        kit.setGraphicsMode();
        kit.setDrawTarget(drawBuffer);
        keyboard.installKeyboardHandler();
        fillTestSprites();
        clearField();
    }

    ~GameFixture() override {
        std::error_code ignored;
        if (ownDirectory) std::filesystem::remove(directory, ignored);
    }

    void fillTestSprites() {
        for (auto& image : sprites.shipImages) image.fill(kShipColour);
        for (auto& image : sprites.bigRockImages) image.fill(kBigRockColour);
        for (auto& image : sprites.smallRockImages) image.fill(kSmallRockColour);
        sprites.strayRockImage.fill(kStrayRockColour);
        sprites.emptySlotImage.fill(0);
        sprites.shieldFlashImage.fill(kFlashColour);
        sprites.batteryImage.fill(kBatteryColour);
        sprites.starImage.fill(kStarColour);
    }

    // A level with nothing on it: every rock and laser slot free, the ship
    // at rest at its start, full energies, timers that will not fire.
    void clearField() {
        for (int i = 0; i < kRockSlots; ++i) {
            world.rocks.state[i] = kFreeSlot;
            world.rocks.image[i] = sprites.emptySlotImage.data();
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
            world.rocks.image[slot] = sprites.bigRockImages[state - 1].data();
        } else if (state >= 4 && state <= 6) {
            world.rocks.image[slot] = sprites.smallRockImages[state - 4].data();
        } else if (state == kStrayRock) {
            world.rocks.image[slot] = sprites.strayRockImage.data();
        } else {
            world.rocks.image[slot] = sprites.emptySlotImage.data();
        }
        world.slotHasHeldRock[slot] = true;
    }

    std::uint8_t pixel(int x, int y) const { return drawBuffer[y * kScreenWidth + x]; }

    // Pushes a key's make and break codes so that they arrive now.
    void tapKey(std::uint8_t make) {
        host.pushKeys(pc.nowMicros(), {make, static_cast<std::uint8_t>(make | 0x80)});
    }

    TestHost host;
    bool ownDirectory;
    std::filesystem::path directory;
    GameDirectory files;
    Pc pc{host, files};
    Machine machine{pc};
    FrameBufferKit& kit = machine.kit;
    PaletteFader& fader = machine.fader;
    TextRenderer& text = machine.text;
    KeyboardHandler& keyboard = machine.keyboard;
    Joystick& joystick = machine.joystick;
    Speaker& speaker = machine.speaker;
    SpritePack& sprites = machine.sprites;
    ScreenBuffer& drawBuffer = machine.drawBuffer;
    ScreenBuffer& backgroundBuffer = machine.backgroundBuffer;
    Palette& masterPalette = machine.masterPalette;
    ProgramState& program = machine.program;
    Services& services = machine.services;
    World world;
    ScriptedRandom random;
    GameContext game{world, services, random};
};

}  // namespace zarkon::testing

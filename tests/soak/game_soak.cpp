// Plays ZARKON headless for a long time with random held keys and checks,
// after every frame, that the ship, rocks, bolts, battery and Star stay
// within the ranges the game's rules keep them in.
//
//   game_soak [frames = 200000] [seed = 1]
//
// Prints the frames run, the games and the highest level reached, and every
// range broken in the first frame that breaks one; exits 1 then, 2 on bad
// arguments or missing game data.

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "game/game_context.h"
#include "game/level_flow.h"
#include "game/world.h"
#include "tests/support/machine_rig.h"

namespace zarkon {
namespace {

// The test host, but without keeping pictures or tones: a soak makes
// millions of them.
class SoakHost : public testing::TestHost {
public:
    void present(std::uint64_t, const std::uint8_t*, const std::uint8_t*) override {}
    void speaker(std::uint64_t, bool, std::uint16_t) override {}
};

// The soak's own numbers for the player's hands, apart from the game's rand.
class Hands {
public:
    explicit Hands(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<std::uint32_t>(state_ >> 11);
    }
    bool chance(std::uint32_t perThousand) { return next() % 1000 < perThousand; }

private:
    std::uint64_t state_;
};

struct Violations {
    std::vector<std::string> found;

    void check(bool ok, const char* what, long value) {
        if (ok) return;
        char line[160];
        std::snprintf(line, sizeof line, "%s (value %ld)", what, value);
        found.emplace_back(line);
    }
};

bool within(long v, long from, long to) { return from <= v && v <= to; }

Sprite imageForState(const SpritePack& sprites, std::int16_t state) {
    if (state >= 1 && state <= 3) return sprites.bigRockImages[state - 1].data();
    if (state >= 4 && state <= 6) return sprites.smallRockImages[state - 4].data();
    if (state == kStrayRock) return sprites.strayRockImage.data();
    return sprites.emptySlotImage.data();
}

// What the rock table held before a frame.
struct SlotsBefore {
    std::array<std::int16_t, kRockSlots> state;
    std::array<bool, kRockSlots> heldRock;
};

// The ranges after a whole frame. A stray rock that entered a never-used slot
// in this frame stands at its entry position and moves from the next frame on.
void checkWorld(const World& world, const ProgramState& program, const SpritePack& sprites,
                const SlotsBefore& before, Violations& v) {
    const Ship& ship = world.ship;
    v.check(within(ship.x, 0, 319), "ship x outside 0..319", ship.x);
    // A jump may leave the ship on rows 0..189 while its course is level.
    const bool level = ship.course == 2 || ship.course == 6;
    v.check(level ? within(ship.y, 0, 189) : within(ship.y, 3, 182), "ship y outside its rows",
            ship.y);
    v.check(within(ship.heading, 0, 7), "heading outside 0..7", ship.heading);
    v.check(within(ship.course, 0, 7), "course outside 0..7", ship.course);
    v.check(within(ship.speed, 0, kMaxSpeed), "speed outside 0..4", ship.speed);

    v.check(within(world.rockCount, 8, kRockSlots - 1), "rockCount outside 8..41", world.rockCount);
    v.check(within(world.rocksLeft, 0, kRockSlots), "rocksLeft outside 0..42", world.rocksLeft);
    const RockTable& rocks = world.rocks;
    for (int i = 0; i < kRockSlots; ++i) {
        const std::int16_t state = rocks.state[i];
        v.check(within(state, 1, 7) || state == kFreeSlot, "rock state not 1..7 or 9", state);
        v.check(rocks.image[i] == imageForState(sprites, state), "rock image does not match state",
                i);
        const bool entered = before.state[i] == kFreeSlot && state == kStrayRock;
        if (entered && !before.heldRock[i]) {
            v.check(rocks.dx[i] != 0 && rocks.dy[i] != 0, "stray rock entered standing still", i);
            continue;
        }
        v.check(within(rocks.x[i], 1, 319), "rock x outside 1..319", rocks.x[i]);
        v.check(within(rocks.y[i], 1, 180), "rock y outside 1..180", rocks.y[i]);
        v.check(within(rocks.dx[i], -3, 3) && within(rocks.dy[i], -3, 3),
                "rock velocity outside -3..3", i);
    }

    const LaserTable& lasers = world.lasers;
    for (int j = 0; j < kLaserSlots; ++j) {
        const std::int16_t d = lasers.direction[j];
        v.check(within(d, 0, 7) || d == kFreeSlot, "bolt direction not 0..7 or 9", d);
        if (d == kFreeSlot) continue;
        const bool sideways = d != 0 && d != 4;
        const bool vertical = d != 2 && d != 6;
        if (sideways) {
            v.check(within(lasers.limitX[j], 1, 318), "bolt limitX outside 1..318",
                    lasers.limitX[j]);
        } else {
            v.check(within(lasers.limitX[j], 4, 323), "bolt column outside 4..323",
                    lasers.limitX[j]);
        }
        if (vertical) {
            v.check(within(lasers.limitY[j], 2, 190), "bolt limitY outside 2..190",
                    lasers.limitY[j]);
        } else {
            v.check(within(lasers.limitY[j], 4, 193), "bolt row outside 4..193", lasers.limitY[j]);
        }
        // A bolt in flight is at most one step (5 pixels) past its limit.
        const bool right = d == 1 || d == 2 || d == 3;
        const bool left = d == 5 || d == 6 || d == 7;
        const bool up = d == 7 || d == 0 || d == 1;
        const bool down = d == 3 || d == 4 || d == 5;
        const long x = lasers.x[j];
        const long y = lasers.y[j];
        if (right) v.check(x <= lasers.limitX[j] + 5, "bolt beyond its limitX", x);
        if (left) v.check(x >= lasers.limitX[j] - 5, "bolt beyond its limitX", x);
        if (up) v.check(y >= lasers.limitY[j] - 5, "bolt beyond its limitY", y);
        if (down) v.check(y <= lasers.limitY[j] + 5, "bolt beyond its limitY", y);
        if (!right && !left) v.check(lasers.x[j] == lasers.limitX[j], "bolt left its column", d);
        if (!up && !down) v.check(lasers.y[j] == lasers.limitY[j], "bolt left its row", d);
    }

    const Battery& battery = world.battery;
    if (battery.active) {
        v.check(within(battery.x, 0, 304), "battery x outside 0..304", battery.x);
        v.check(within(battery.y, 1, 184), "battery y outside 1..184", battery.y);
        v.check(within(battery.dx, 0, 3) && within(battery.dy, 1, 3),
                "battery not drifting down and right", battery.dx);
    }
    const Star& star = world.star;
    if (star.active) {
        v.check(within(star.x, -4, 326), "Star x outside -4..326", star.x);
        v.check(within(star.y, -1, 193), "Star y outside -1..193", star.y);
        v.check((star.stepX == 3 || star.stepX == -3) && (star.stepY == 3 || star.stepY == -3),
                "Star step not +-3", star.stepX);
    }

    v.check(world.shield <= kMaxShield, "shield above 40", static_cast<long>(world.shield));
    v.check(world.laserEnergy >= 0.0f && world.laserEnergy <= kMaxLaserEnergy,
            "laserEnergy outside 0..250", static_cast<long>(world.laserEnergy));
    v.check(world.spareShips >= -1, "spareShips below -1", world.spareShips);
    v.check(program.frameDelay >= 0.0f && program.frameDelay <= world.levelFrameDelay,
            "frameDelay outside 0..levelFrameDelay", static_cast<long>(program.frameDelay));
}

// Holds and lets go of the six game keys the way a restless player would:
// fire held most of the time, turns and thrust in bursts, a rare jump.
void moveHands(Hands& hands, KeyboardHandler& keyboard) {
    auto& flags = keyboard.keyFlags;
    static constexpr std::array<std::uint32_t, 6> kPress = {40, 30, 60, 60, 150, 4};
    static constexpr std::array<std::uint32_t, 6> kLetGo = {80, 120, 100, 100, 40, 500};
    for (int a = kUp; a <= kJump; ++a) {
        if (flags[a] == 0 && hands.chance(kPress[a])) {
            flags[a] = 1;
        } else if (flags[a] != 0 && hands.chance(kLetGo[a])) {
            flags[a] = 0;
        }
    }
}

// Points the ship at the nearest live rock and fires: play that clears
// levels, so the soak reaches the crowded later ones.
void aimAtNearestRock(const World& world, KeyboardHandler& keyboard) {
    const Ship& ship = world.ship;
    const int cx = ship.x + 4;
    const int cy = ship.y + 4;
    int best = -1;
    long bestDistance = 0;
    for (int i = 0; i < kRockSlots; ++i) {
        const std::int16_t state = world.rocks.state[i];
        if (state < 1 || state > 7) continue;
        const long dx = world.rocks.x[i] + 7 - cx;
        const long dy = world.rocks.y[i] + 7 - cy;
        const long distance = dx * dx + dy * dy;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    auto& flags = keyboard.keyFlags;
    flags[kFire] = 1;
    flags[kLeft] = flags[kRight] = 0;
    if (best < 0) return;
    const double angle = std::atan2(static_cast<double>(world.rocks.x[best] + 7 - cx),
                                    static_cast<double>(cy - world.rocks.y[best] - 7));
    const int wanted = (static_cast<int>(std::lround(angle / (std::numbers::pi / 4))) + 8) % 8;
    const int turn = (wanted - ship.heading + 8) % 8;  // clockwise steps
    if (turn != 0) flags[turn <= 4 ? kRight : kLeft] = 1;
    // Close in on a rock out of the bolts' reach, brake near one.
    const bool far = bestDistance > 45 * 45;
    flags[kUp] = far && turn == 0 ? 1 : 0;
    flags[kDown] = far ? 0 : 1;
}

int run(long frameTarget, unsigned seed) {
    const std::filesystem::path gameDir(ZARKON_GAME_DIR);
    if (!std::filesystem::exists(gameDir / "zarkon.dat")) {
        std::fprintf(stderr, "game_soak: no game data in %s\n", gameDir.string().c_str());
        return 2;
    }

    // On the heap: the sprite pack and the two screen buffers are large.
    const auto rig = std::make_unique<testing::MachineRig<GameDirectory, SoakHost>>(gameDir);
    SoakHost& host = rig->host;
    Pc& pc = rig->pc;
    Machine& machine = rig->machine;

    std::string error;
    if (!loadSpritePack(rig->files, machine.sprites, error)) {
        std::fprintf(stderr, "game_soak: %s\n", error.c_str());
        return 2;
    }
    machine.kit.setGraphicsMode();
    machine.kit.setDrawTarget(machine.drawBuffer);
    machine.keyboard.installKeyboardHandler();
    pc.srand(seed);

    Hands hands(seed);
    World world;
    GamePlay play(world, machine);
    machine.program.gameRunning = false;

    long frames = 0;
    long games = 0;
    long levels = 0;
    std::int16_t highestLevel = 0;
    bool shielded = false;
    bool aiming = false;
    std::int16_t highestRockCount = 0;
    long strayEntries = 0;
    long stintLeft = 0;
    const auto started = std::chrono::steady_clock::now();

    while (frames < frameTarget) {
        if (!machine.program.gameRunning) {
            startNewGame(world);
            machine.program.gameRunning = true;
            machine.program.savedFrameDelay = static_cast<float>(hands.next() % 21);
            // Every other game the soak keeps the shield up between frames,
            // and half the games start further on, so that play reaches the
            // crowded later levels (20 big rocks, splits up to slot 40).
            shielded = (games % 2) == 1;
            if (hands.chance(500)) world.level = static_cast<std::int16_t>(hands.next() % 40);
            ++games;
        }
        play.setUpLevel();
        ++levels;
        // Now and then a player who holds fire for the first minute or so:
        // the first stray rock then finds no freed slot below the level's
        // never-used one.
        long holdFireFrames = hands.chance(250) ? 3000 : 0;
        if (world.level > highestLevel) highestLevel = world.level;
        while (world.rocksLeft >= 1 && frames < frameTarget) {
            // Stints of random keys and of aimed fire take turns.
            if (--stintLeft <= 0) {
                aiming = hands.chance(shielded ? 900 : 500);
                stintLeft = 50 + hands.next() % 500;
            }
            moveHands(hands, machine.keyboard);
            if (aiming) aimAtNearestRock(world, machine.keyboard);
            if (holdFireFrames > 0) {
                --holdFireFrames;
                machine.keyboard.keyFlags[kFire] = 0;
            }
            if (hands.next() % 40000 == 0)
                host.pushKeys(pc.nowMicros(), {0x01, 0x81});  // Escape, now and then
            if (shielded && world.shield < 20.0f) world.shield = kMaxShield;
            const SlotsBefore before{world.rocks.state, world.slotHasHeldRock};
            play.runFrame();
            ++frames;
            if (world.rockCount > highestRockCount) highestRockCount = world.rockCount;
            for (int i = 0; i < kRockSlots; ++i)
                if (before.state[i] == kFreeSlot && world.rocks.state[i] == kStrayRock &&
                    !before.heldRock[i])
                    ++strayEntries;
            Violations v;
            checkWorld(world, machine.program, machine.sprites, before, v);
            if (!v.found.empty()) {
                std::printf("frame %ld (game %ld, level %d): %zu violation(s)\n", frames, games,
                            world.level, v.found.size());
                for (const std::string& line : v.found) std::printf("  %s\n", line.c_str());
                return 1;
            }
        }
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%ld frames, %ld games, %ld levels, highest level %d, highest rockCount %d\n",
                frames, games, levels, highestLevel, highestRockCount);
    std::printf("%ld stray rocks entered never-used slots\n", strayEntries);
    std::printf("%.1f s, %.0f frames/s, %.0f s of play\n", seconds, frames / seconds,
                pc.nowMicros() / 1e6);
    std::printf("no violations\n");
    return 0;
}

}  // namespace
}  // namespace zarkon

int main(int argc, char** argv) {
    long frames = 200000;
    unsigned long seed = 1;
    char* end = nullptr;
    if (argc > 1) {
        frames = std::strtol(argv[1], &end, 10);
        if (*end != '\0' || frames < 1) {
            std::fprintf(stderr, "usage: game_soak [frames] [seed]\n");
            return 2;
        }
    }
    if (argc > 2) {
        seed = std::strtoul(argv[2], &end, 10);
        if (*end != '\0') {
            std::fprintf(stderr, "usage: game_soak [frames] [seed]\n");
            return 2;
        }
    }
    return zarkon::run(frames, static_cast<unsigned>(seed));
}

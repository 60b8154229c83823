// The cost of one frame of play with a full field, beside the two
// 64000-byte copies (background into the draw buffer, draw buffer to video
// memory) that every frame makes whatever is on the field.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/level_flow.h"
#include "game/world.h"
#include "platform/host_common/display.h"
#include "tests/support/machine_rig.h"

namespace zarkon {
namespace {

// A host that keeps nothing: the benchmark measures the game, not a recorder.
class QuietHost : public testing::TestHost {
public:
    void present(std::uint64_t, const std::uint8_t*, const std::uint8_t*) override {}
    void speaker(std::uint64_t, bool, std::uint16_t) override {}
};

// The game's own machine on a quiet host, with the game's data.
struct Bench : testing::MachineRig<GameDirectory, QuietHost> {
    Bench() : MachineRig(ZARKON_GAME_DIR) {
        SpritePack& sprites = machine.sprites;
        std::string error;
        if (!loadSpritePack(files, sprites, error)) {
            // Without the game's data, solid stand-ins of the right sizes.
            for (auto& image : sprites.shipImages) image.fill(30);
            for (auto& image : sprites.bigRockImages) image.fill(20);
            for (auto& image : sprites.smallRockImages) image.fill(21);
            sprites.batteryImage.fill(40);
            sprites.starImage.fill(50);
        }
        machine.text.loadFont(files, "2.zkn");
        machine.text.setTextColour(12);
        for (std::size_t i = 0; i < machine.backgroundBuffer.size(); ++i)
            machine.backgroundBuffer[i] = static_cast<std::uint8_t>(64 + i % 192);
        machine.kit.setGraphicsMode();
        machine.kit.setDrawTarget(machine.drawBuffer);
        machine.keyboard.installKeyboardHandler();
    }
};

// 20 big and small rocks spread over the field, 8 bolts in flight that pass
// between them, the battery and the Star on the field, no timer due.
World fullField(const SpritePack& sprites) {
    World world;
    startNewGame(world);
    world.level = 24;
    world.rockCount = 20;
    world.shield = 40.0f;
    world.laserEnergy = 200.0f;
    world.ship.x = 155;
    world.ship.y = 95;
    for (int i = 0; i < kRockSlots; ++i) {
        world.rocks.state[i] = kFreeSlot;
        world.rocks.image[i] = sprites.emptySlotImage.data();
    }
    for (int i = 0; i < 20; ++i) {
        const auto state = static_cast<std::int16_t>(1 + i % 6);
        world.rocks.state[i] = state;
        world.rocks.image[i] = state <= 3 ? sprites.bigRockImages[state - 1].data()
                                          : sprites.smallRockImages[state - 4].data();
        world.rocks.x[i] = static_cast<std::int16_t>(10 + (i % 5) * 60);
        world.rocks.y[i] = static_cast<std::int16_t>(10 + (i / 5) * 40);
        world.rocks.dx[i] = static_cast<std::int16_t>(i % 2 ? 1 : -1);
        world.rocks.dy[i] = static_cast<std::int16_t>(i % 3 ? 2 : -2);
    }
    for (int j = 0; j < kLaserSlots; ++j) {
        world.lasers.direction[j] = 2;  // flying right along rows between the rocks
        world.lasers.x[j] = static_cast<std::int16_t>(40 + 10 * j);
        world.lasers.y[j] = static_cast<std::int16_t>(36 + (j % 4) * 40);
        world.lasers.limitX[j] = 318;
        world.lasers.limitY[j] = world.lasers.y[j];
    }
    world.battery = {true, 200, 150, 1, 1};
    world.star = {true, 20, 180, 3, -3};
    for (Timer* t : {&world.batteryTimer, &world.strayRockTimer, &world.starTimer}) {
        t->start = 0;
        t->interval = 300;
    }
    world.rechargeTimer.start = INT32_MAX;  // a clock that never reaches it
    return world;
}

void BM_RunFrameFullField(benchmark::State& state) {
    auto b = std::make_unique<Bench>();
    const World start = fullField(b->machine.sprites);
    World world = start;
    GamePlay play(world, b->machine);
    for (auto _ : state) {
        world = start;  // the same field every frame: a World copy is 1.3 kB
        play.runFrame();
        benchmark::DoNotOptimize(b->pc.videoMemory().data());
    }
    // A hit would add a flip and make this a different frame.
    if (world.score != 0) state.SkipWithError("a bolt hit something: not the frame meant");
}
BENCHMARK(BM_RunFrameFullField);

// What the window and the page redraw of a frame in play: one box around
// every change (the changed rows times the widest span), the few boxes the
// back ends draw now, and the changed runs themselves, in display pixels a
// frame. The time is the boxes' own cost.
void BM_ChangedAreaOfPlay(benchmark::State& state) {
    auto b = std::make_unique<Bench>();
    World world = fullField(b->machine.sprites);
    GamePlay play(world, b->machine);
    VideoMemory before = b->pc.videoMemory();
    double oneBox = 0, boxes = 0, spans = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        play.runFrame();
        const VideoMemory& after = b->pc.videoMemory();
        state.ResumeTiming();
        const DisplayChange change = DisplayChange::between(before.data(), after.data());
        const std::vector<DisplayRect> drawn = change.boxes();
        benchmark::DoNotOptimize(drawn.data());
        state.PauseTiming();
        for (int y = 0; y < kDisplayHeight; ++y)
            if (change.rows[y]) oneBox += change.x1 - change.x0 + 1;
        for (const DisplayChange::Run& r : change.runs) spans += r.x1 - r.x0 + 1;
        for (const DisplayRect& r : drawn) boxes += r.w * r.h;
        ++frames;
        before = after;
        state.ResumeTiming();
    }
    state.counters["one_box_px"] = oneBox / frames;
    state.counters["boxes_px"] = boxes / frames;
    state.counters["runs_px"] = spans / frames;
}
BENCHMARK(BM_ChangedAreaOfPlay)->Iterations(600);

void BM_CopyAndFlip(benchmark::State& state) {
    auto b = std::make_unique<Bench>();
    Machine& m = b->machine;
    for (auto _ : state) {
        FrameBufferKit::copyScreenBuffer(m.backgroundBuffer, m.drawBuffer);
        m.kit.flipToScreen();
        benchmark::DoNotOptimize(b->pc.videoMemory().data());
    }
}
BENCHMARK(BM_CopyAndFlip);

}  // namespace
}  // namespace zarkon

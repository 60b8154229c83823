// The graphics kit's hot paths beside a plain 64000-byte copy, and the GIF
// loader on the game's own pictures beside giflib on the same bytes.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/frame_buffer_kit.h"
#include "gfx/gif_loader.h"
#include "gfx/palette.h"
#include "gfx/screen_buffer.h"
#include "gfx/text_renderer.h"
#include "platform/game_files/game_directory.h"
#include "platform/pc/host.h"
#include "platform/pc/pc.h"

namespace zarkon {
namespace {

// Virtual time and no display, so only the kit's own work is measured.
class NullHost : public Host {
public:
    std::int64_t epochSeconds() const override { return 0; }
    void takeInput(std::uint64_t, std::vector<std::uint8_t>&, std::vector<std::uint8_t>&) override {
    }
    // The largest value stands for no input ever falling due, in keeping with takeInput, which
    // adds nothing to either queue.
    std::uint64_t nextInputMicros(std::uint64_t) override { return UINT64_MAX; }
    void advanceTo(std::uint64_t) override {}
    void present(std::uint64_t, const std::uint8_t*, const std::uint8_t*) override {}
    void speaker(std::uint64_t, bool, std::uint16_t) override {}
    JoystickState joystick(std::uint64_t) override { return {}; }
};

// The order of the members is the order they are built in: pc takes host and files, kit takes pc,
// and fader takes kit. Moving one above something it refers to would hand its constructor an
// object not yet built.
struct Rig {
    NullHost host;
    GameDirectory files{ZARKON_GAME_DIR};
    Pc pc{host, files};
    FrameBufferKit kit{pc};
    PaletteFader fader{kit};
    ScreenBuffer draw{};
    ScreenBuffer background{};
    Rig() {
        kit.setGraphicsMode();
        kit.setDrawTarget(draw);
        // The product is cut to a byte. As 31 is odd, each run of 256 bytes holds every value
        // once: 0, 31, up to 248, then 279 - 256 = 23.
        for (std::size_t i = 0; i < background.size(); ++i)
            background[i] = static_cast<std::uint8_t>(i * 31);
    }
};

void BM_Memcpy64000(benchmark::State& state) {
    std::vector<std::uint8_t> from(kScreenBytes, 1), to(kScreenBytes);
    for (auto _ : state) {
        // Letting the source pointer escape keeps the compiler from assuming the bytes are still
        // all 1; the two calls after the copy make it count the written bytes as read.
        benchmark::DoNotOptimize(from.data());
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_Memcpy64000);

void BM_CopyScreenBuffer(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        FrameBufferKit::copyScreenBuffer(rig.background, rig.draw);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_CopyScreenBuffer);

void BM_FlipToScreen(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        rig.kit.flipToScreen();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_FlipToScreen);

void BM_BlitMasked14x14(benchmark::State& state) {
    Rig rig;
    std::array<std::uint8_t, 196> sprite{};
    // Indexes divisible by 3 give zero, 66 of the 196 bytes; the rest hold their own index, 1 to
    // 194, so the cast never wraps one to zero.
    for (std::size_t i = 0; i < sprite.size(); ++i)
        sprite[i] = (i % 3 == 0) ? 0 : static_cast<std::uint8_t>(i);
    std::int16_t x = 0;
    for (auto _ : state) {
        rig.kit.blitMasked(x, 93, 14, 14, sprite.data());
        // x stays within 0 to 305, so the 14 columns end at 318 at the furthest, inside a
        // 320-pixel row. From 301 the next x is 308 % 306 = 2; since 7 and 306 share no factor,
        // all 306 positions come up before one repeats.
        x = static_cast<std::int16_t>((x + 7) % 306);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlitMasked14x14);

void BM_FullFade(benchmark::State& state) {
    Rig rig;
    Palette palette{};
    // Values stay within 0 to 63, the range of a VGA DAC component.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
    for (auto _ : state) {
        rig.fader.fadeIn(palette);
        benchmark::ClobberMemory();
    }
    // The 32 steps a fade are written in here, not asked of the fader, so the rate holds only
    // while fadeIn takes that many.
    state.counters["steps"] = benchmark::Counter(32.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullFade)->Unit(benchmark::kMicrosecond);

// A menu's texts as each pass of its loop draws them again, in the body font:
// plain (the entries), and bold with a shadow (arg 1).
void BM_DrawMenuTexts(benchmark::State& state) {
    Rig rig;
    TextRenderer text{rig.kit};
    if (text.loadFont(rig.files, "2.zkn") != 1) {
        state.SkipWithError("no 2.zkn in the game directory");
        return;
    }
    if (state.range(0) == 1) {
        text.boldOn();
        text.setShadow(2);
    }
    const char* const lines[] = {"START NEW GAME", "ON-LINE HELP", "HIGH SCORES",
                                 "CONFIGURATION",  "EXIT TO DOS",  "Game speed: 20"};
    // Counts characters, spaces included: the six lines add 75 a pass.
    std::int64_t glyphs = 0;
    for (auto _ : state) {
        // The lines stand at y = 60, 78, 96, 114, 132 and 150; the one at 60 gets colour 14, as
        // the chosen entry would.
        std::int16_t y = 60;
        for (const char* line : lines) {
            text.setTextColour(y == 60 ? 14 : 15);
            text.setTextPosition(100, y);
            text.drawText(line);
            glyphs += static_cast<std::int64_t>(std::strlen(line));
            y = static_cast<std::int16_t>(y + 18);
        }
        benchmark::ClobberMemory();
    }
    state.counters["glyphs"] =
        benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawMenuTexts)->Arg(0)->Arg(1);

// --- the game's pictures -------------------------------------------------

struct MemoryRead {
    const std::vector<std::uint8_t>* bytes;
    // Never passes bytes->size(), so the subtraction in readFromMemory cannot wrap.
    std::size_t at = 0;
};

// The callback giflib reads through. Near the end it copies only what is left and returns that
// smaller count, then 0, which giflib takes as a failed read.
int readFromMemory(GifFileType* gif, GifByteType* to, int length) {
    auto* in = static_cast<MemoryRead*>(gif->UserData);
    const std::size_t n = std::min(static_cast<std::size_t>(length), in->bytes->size() - in->at);
    std::memcpy(to, in->bytes->data() + in->at, n);
    in->at += n;
    return static_cast<int>(n);
}

bool giflibSlurp(const std::vector<std::uint8_t>& bytes) {
    MemoryRead in{&bytes};
    int error = 0;
    // giflib keeps the address of in as UserData, so in must live until DGifCloseFile.
    GifFileType* gif = DGifOpen(&in, readFromMemory, &error);
    if (!gif) return false;
    const bool ok = DGifSlurp(gif) == GIF_OK;
    DGifCloseFile(gif, &error);
    return ok;
}

// Iteration time is our loader's; giflib's time on the same bytes and the
// ratio of the two are counters.
void BM_LoadGifBesideGiflib(benchmark::State& state) {
    const std::string name = std::to_string(state.range(0)) + ".zkn";
    const GameDirectory files{ZARKON_GAME_DIR};
    // Read once, before the loop, so that neither loader's time includes the disk.
    const auto bytes = files.readFile(name, kPictureFileLimit);
    if (!bytes) {
        state.SkipWithError(
            (name + " is not in " ZARKON_GAME_DIR "; build the game data first").c_str());
        return;
    }
    ScreenBuffer picture{};
    Palette palette{};
    using Clock = std::chrono::steady_clock;
    double ours = 0.0;
    double theirs = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(loadGif(*bytes, &picture, &palette));
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        // Opening, decoding and closing all count as giflib's time, with its allocations.
        benchmark::DoNotOptimize(giflibSlurp(*bytes));
        const auto t2 = Clock::now();
        const double o = std::chrono::duration<double>(t1 - t0).count();
        ours += o;
        theirs += std::chrono::duration<double>(t2 - t1).count();
        // UseManualTime below makes this the iteration's time; without it giflib's share would be
        // counted too.
        state.SetIterationTime(o);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = ours * 1e6 / n;
    state.counters["giflib_us"] = theirs * 1e6 / n;
    // Below 1 means our loader is faster: 200 us against 400 us gives 0.5.
    state.counters["ours/giflib"] = theirs > 0 ? ours / theirs : 0.0;
    state.SetLabel(name);
}
BENCHMARK(BM_LoadGifBesideGiflib)
    ->DenseRange(3, 10)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zarkon

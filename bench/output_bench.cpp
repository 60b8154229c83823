// What the program writes out: a screenshot as the RGB file it once was and
// as the palette file it is now, and a second of the speaker's sound made
// and written, beside a plain fwrite of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/gif_loader.h"
#include "gfx/screen_buffer.h"
#include "platform/file_writers/png_writer.h"
#include "platform/file_writers/wav_writer.h"
#include "platform/game_files/game_directory.h"
#include "platform/host_common/display.h"
#include "platform/host_common/speaker_synth.h"

namespace zarkon {
namespace {

// A level's picture, as video memory and the DAC hold it in play.
struct Frame {
    ScreenBuffer pixels{};
    Palette dac{};
    bool loaded = false;
    Frame() {
        const GameDirectory files{ZARKON_GAME_DIR};
        loaded = loadGif(files, "5.zkn", &pixels, &dac) != 0;
    }
};

void BM_ScreenshotAsRgbPng(benchmark::State& state) {
    const Frame frame;
    if (!frame.loaded) return state.SkipWithError("no 5.zkn in " ZARKON_GAME_DIR);
    std::string error;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto rgb = displayToRgb(frame.pixels.data(), frame.dac.data());
        const auto png = encodePngRgb(rgb.data(), kDisplayWidth, kDisplayHeight, error);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ScreenshotAsRgbPng)->Unit(benchmark::kMicrosecond);

void BM_ScreenshotAsPalettePng(benchmark::State& state) {
    const Frame frame;
    if (!frame.loaded) return state.SkipWithError("no 5.zkn in " ZARKON_GAME_DIR);
    std::string error;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto palette = dacPalette(frame.dac.data());
        const auto png = encodePngIndexed(frame.pixels.data(), palette.data(), 256, kDisplayWidth,
                                          kDisplayHeight, error);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ScreenshotAsPalettePng)->Unit(benchmark::kMicrosecond);

constexpr int kRate = 44100;

// One second of a steady tone (range 1) or of silence (range 0).
void BM_SynthSecond(benchmark::State& state) {
    SpeakerSynth synth(kRate);
    if (state.range(0) != 0) synth.change(0, true, 1193);
    std::vector<std::int16_t> samples(kRate);
    for (auto _ : state) {
        synth.render(samples.data(), samples.size());
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetLabel(state.range(0) != 0 ? "tone" : "silence");
}
BENCHMARK(BM_SynthSecond)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A file on the disk's cache, as a run writes; started again now and then so
// that the measurement never fills the disk.
struct ScratchFile {
    std::string dir;
    std::string path;
    ScratchFile() {
        std::string pattern = std::filesystem::temp_directory_path() / "zarkon-bench.XXXXXX";
        if (mkdtemp(pattern.data())) dir = pattern, path = dir + "/sound.wav";
    }
    ~ScratchFile() {
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
};
constexpr int kSecondsAFile = 500;

void BM_WavStreamSecond(benchmark::State& state) {
    SpeakerSynth synth(kRate);
    synth.change(0, true, 1193);
    std::vector<std::int16_t> samples(kRate);
    synth.render(samples.data(), samples.size());
    const ScratchFile scratch;
    WavStream wav;
    std::string error;
    int written = 0;
    if (scratch.dir.empty() || !wav.open(scratch.path, kRate, error))
        return state.SkipWithError(("no scratch file: " + error).c_str());
    for (auto _ : state) {
        wav.append(samples.data(), samples.size());
        if (++written == kSecondsAFile) {
            state.PauseTiming();
            if (!wav.finish(error) || !wav.open(scratch.path, kRate, error))
                state.SkipWithError(error.c_str());
            written = 0;
            state.ResumeTiming();
        }
    }
    if (!wav.finish(error)) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_WavStreamSecond)->Unit(benchmark::kMicrosecond);

// The floor for the two above: the same bytes straight to such a file.
void BM_FwriteSecond(benchmark::State& state) {
    std::vector<std::int16_t> samples(kRate, 6000);
    const ScratchFile scratch;
    std::FILE* file = scratch.dir.empty() ? nullptr : std::fopen(scratch.path.c_str(), "wb");
    if (!file) return state.SkipWithError("no scratch file");
    int written = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::fwrite(samples.data(), 2, kRate, file));
        if (++written == kSecondsAFile) {
            state.PauseTiming();
            std::fclose(file);
            file = std::fopen(scratch.path.c_str(), "wb");
            if (!file) return state.SkipWithError("the scratch file cannot be made again");
            written = 0;
            state.ResumeTiming();
        }
    }
    std::fclose(file);
}
BENCHMARK(BM_FwriteSecond)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zarkon

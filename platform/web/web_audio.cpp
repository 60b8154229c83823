#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>

namespace zarkon {
namespace {

// One AudioContext for the page (for every run of the program), suspended until a gesture resumes
// it. The page's mute button sets the gain through Module.speakerOut.setMuted.
// clang-format off
EM_JS(int, zk_audio_open, (double volume), {
    // A program run again (the page's "Play again") keeps the page's speaker.
    if (Module["speakerOut"]) return Module["speakerOut"].context.sampleRate;
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return 0;
    let context;
    try {
        context = new AudioContextType();
    } catch (e) {
        console.warn("zarkon: no sound: " + e);
        return 0;
    }
    const gain = context.createGain();
    gain.gain.value = volume;
    gain.connect(context.destination);
    const out = {context, gain, next : 0, muted : false, buffers : 0, loudBuffers : 0};
    out.resume = () => {
        if (context.state !== "running") context.resume();
    };
    out.setMuted = (muted) => {
        out.muted = muted;
        gain.gain.value = muted ? 0 : volume;
    };
    Module["speakerOut"] = out;
    for (const type of ["pointerdown", "keydown"]) window.addEventListener(type, out.resume, true);
    return context.sampleRate;
});
// clang-format on

// Buffers follow each other without a gap while the game keeps pace; after
// a stall (a hidden tab) playing starts again a short lead ahead.
// clang-format off
EM_JS(void, zk_audio_play, (const float* samples, int frames, int loud), {
    const out = Module["speakerOut"];
    if (!out || out.context.state !== "running") return;
    const context = out.context;
    const now = context.currentTime;
    const lead = 0.05;
    if (out.next < now + 0.01) out.next = now + lead;
    if (out.next > now + 0.5) return;
    if (loud) {
        const buffer = context.createBuffer(1, frames, context.sampleRate);
        buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + frames), 0);
        const source = context.createBufferSource();
        source.buffer = buffer;
        source.connect(out.gain);
        source.start(out.next);
        out.loudBuffers++;
    }
    out.buffers++;
    out.next += frames / context.sampleRate;
});
// clang-format on

}  // namespace

std::unique_ptr<WebAudio> WebAudio::open(int volume) {
    // Full volume is the speaker at a comfortable level beside other tabs.
    constexpr double kFullVolumeGain = 0.15;
    const int rate = zk_audio_open(kFullVolumeGain * std::clamp(volume, 0, 100) / 100.0);
    if (rate <= 0) return nullptr;
    return std::unique_ptr<WebAudio>(new WebAudio(rate));
}

WebAudio::WebAudio(int sampleRate)
    : synth_(sampleRate), samples_(kBufferFrames), buffer_(kBufferFrames) {}

void WebAudio::change(std::uint64_t micros, bool on, std::uint16_t divisor) {
    synth_.change(micros, on, divisor);
}

void WebAudio::renderUpTo(std::uint64_t micros) {
    const std::uint64_t target =
        micros * static_cast<std::uint64_t>(synth_.sampleRate()) / 1'000'000;
    while (target >= rendered_ + kBufferFrames) {
        synth_.render(samples_.data(), kBufferFrames);
        rendered_ += kBufferFrames;
        bool loud = false;
        for (std::size_t i = 0; i < kBufferFrames; ++i) {
            buffer_[i] = static_cast<float>(samples_[i]) / 32768.0f;
            loud = loud || samples_[i] != 0;
        }
        zk_audio_play(buffer_.data(), static_cast<int>(kBufferFrames), loud ? 1 : 0);
    }
}

}  // namespace zarkon

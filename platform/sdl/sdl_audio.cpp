/*
 * Feeds a mono 16-bit SDL device from a speaker synth, keeping the synth's timeline in step with a
 * live clock. SDL calls back for each buffer; fill turns the clock into a target sample,
 * alignTimeline decides how much to drop or wait, and the synth renders the rest. Tone changes go
 * straight to the synth, while the volume crosses to the callback through an atomic.
 */
#include "platform/sdl/sdl_audio.h"

#include "platform/os/os.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace zarkon {

TimelineStep alignTimeline(std::int64_t target, std::uint64_t position, std::size_t frames,
                           const TimelineLimits& limits) {
    // Positive when the timeline is behind, negative when it is ahead. With kLimits (661, 4410,
    // 32), a diff of 1000 skips 32 samples and 5000 skips all 5000; -1000 holds 32, and -5000
    // silences a whole 512-frame buffer.
    const std::int64_t diff = target - static_cast<std::int64_t>(position);
    const std::int64_t frameCount = static_cast<std::int64_t>(frames);
    TimelineStep step;
    if (diff > limits.tolerance) {
        step.skip =
            static_cast<std::uint64_t>(diff > limits.resync ? diff : std::min(diff, limits.nudge));
    } else if (-diff > limits.tolerance) {
        // Waiting fills output, so it is capped at the buffer; a longer wait goes on in the next
        // one. A skip writes no output and needs no such cap.
        if (-diff > limits.resync)
            step.silence = static_cast<std::size_t>(std::min(-diff, frameCount));
        else
            step.hold = static_cast<std::size_t>(std::min({-diff, limits.nudge, frameCount}));
    }
    return step;
}

SpeakerAudio::SpeakerAudio(const LiveClock& clock) : clock_(clock), scratch_(4096) {}

std::unique_ptr<SpeakerAudio> SpeakerAudio::open(const LiveClock& clock, std::string& why) {
    os::QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SpeakerAudio> audio(new SpeakerAudio(clock));
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferFrames;
    want.callback = &SpeakerAudio::callback;
    want.userdata = audio.get();
    // No changes allowed: SDL converts to whatever the device wants, so the
    // synth always sees its own rate and format.
    audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    // device_ is still 0, so the destructor will not shut the subsystem down; it is done here.
    if (audio->device_ == 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return audio;
}

void SpeakerAudio::start() { SDL_PauseAudioDevice(device_, 0); }

void SpeakerAudio::hold(bool held) { SDL_PauseAudioDevice(device_, held ? 1 : 0); }

SpeakerAudio::~SpeakerAudio() {
    if (device_ != 0) {
        // Closing waits for a running callback to end, so fill never touches destroyed members.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SpeakerAudio::change(std::uint64_t micros, bool on, std::uint16_t divisor) {
    synth_.change(micros, on, divisor);
}

void SpeakerAudio::setVolume(int percent) {
    volume_.store(std::clamp(percent, 0, 100), std::memory_order_relaxed);
}

void SpeakerAudio::callback(void* self, Uint8* stream, int bytes) {
    static_cast<SpeakerAudio*>(self)->fill(reinterpret_cast<std::int16_t*>(stream),
                                           static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
}

void SpeakerAudio::fill(std::int16_t* out, std::size_t frames) {
    const std::int64_t heard =
        static_cast<std::int64_t>(clock_.micros()) - static_cast<std::int64_t>(kLatencyMicros);
    // Floor division, so that a target before the timeline's start stays negative.
    const std::int64_t scaled = heard * kSampleRate;
    // One microsecond before the start gives -1 here, where plain division would give 0.
    const std::int64_t target =
        scaled >= 0 ? scaled / 1'000'000 : -((-scaled + 999'999) / 1'000'000);

    // Until the timeline has begun, it is lined up exactly.
    const TimelineLimits limits = aligned_ ? kLimits : TimelineLimits{0, 0, 0};
    const TimelineStep step = alignTimeline(target, position_, frames, limits);
    // Dropped samples are still rendered, to move the synth past them, in pieces that fit
    // scratch_: 5000 go as 4096 and 904.
    for (std::uint64_t left = step.skip; left > 0;) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, scratch_.size()));
        synth_.render(scratch_.data(), n);
        left -= n;
    }
    position_ += step.skip;
    std::fill(out, out + step.hold, lastSample_);
    std::fill(out + step.hold, out + step.hold + step.silence, std::int16_t{0});
    const std::size_t waited = step.hold + step.silence;
    if (frames > waited) {
        synth_.render(out + waited, frames - waited);
        // Held and silent samples are not counted, which lets the target catch up.
        position_ += frames - waited;
        aligned_ = true;
    }
    if (frames > 0) lastSample_ = out[frames - 1];
    // The timeline runs on at full loudness, so held samples match it.
    const int volume = volume_.load(std::memory_order_relaxed);
    if (volume < 100)
        for (std::size_t i = 0; i < frames; ++i)
            out[i] = static_cast<std::int16_t>(out[i] * volume / 100);
}

}  // namespace zarkon

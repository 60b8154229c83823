// The PC speaker through the sound card. The speaker's timeline (sample 0 is
// emulated time 0) is played a short, fixed latency behind real time, so a
// tone set at an emulated time is already known when its samples are made.
#pragma once

#include <SDL_audio.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_common/live_clock.h"
#include "platform/host_common/speaker_synth.h"

namespace zarkon {

// How one audio buffer meets the timeline. First `skip` timeline samples are
// rendered and dropped (the timeline fell behind real time); then, while the
// timeline stands still, `hold` samples repeat the last one played or
// `silence` samples are silent (it ran ahead); then the rest of the buffer
// is rendered.
struct TimelineStep {
    std::uint64_t skip = 0;
    std::size_t hold = 0;
    std::size_t silence = 0;

    bool operator==(const TimelineStep&) const = default;
};

struct TimelineLimits {
    std::int64_t tolerance;  // drift left alone, so callback jitter never cuts the sound
    std::int64_t resync;     // beyond this the timeline jumps (a stall); below, it is nudged
    std::int64_t nudge;      // the most samples dropped or held in one buffer
};

// `target` is where the timeline should be now (negative before it starts);
// `position` is where it is. A drifting sound card is nudged back a few
// samples a buffer: a square wave a fraction of a millisecond longer or
// shorter is not heard, a gap is.
TimelineStep alignTimeline(std::int64_t target, std::uint64_t position, std::size_t frames,
                           const TimelineLimits& limits);

class SpeakerAudio {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr std::uint16_t kBufferFrames = 512;  // about 12 ms
    static constexpr std::uint64_t kLatencyMicros = 40'000;
    static constexpr TimelineLimits kLimits{kSampleRate * 15 / 1000, kSampleRate / 10,
                                            kBufferFrames / 16};

    // Null when there is no sound device, with SDL's reason in `why`: the
    // game then plays silently. The device stays paused until start().
    static std::unique_ptr<SpeakerAudio> open(const LiveClock& clock, std::string& why);
    void start();
    // Held, the device is silent; released, the sound goes on from where the
    // clock then is (a pause forgets its time).
    void hold(bool held);
    ~SpeakerAudio();
    SpeakerAudio(const SpeakerAudio&) = delete;
    SpeakerAudio& operator=(const SpeakerAudio&) = delete;

    void change(std::uint64_t micros, bool on, std::uint16_t divisor);
    // 0..100; 0 is silence. Takes effect with the next buffer.
    void setVolume(int percent);
    int volume() const { return volume_.load(std::memory_order_relaxed); }

private:
    explicit SpeakerAudio(const LiveClock& clock);
    static void callback(void* self, Uint8* stream, int bytes);
    void fill(std::int16_t* out, std::size_t frames);

    const LiveClock& clock_;
    SpeakerSynth synth_{kSampleRate};
    SDL_AudioDeviceID device_ = 0;
    // Touched by the audio callback only.
    std::uint64_t position_ = 0;
    bool aligned_ = false;
    std::int16_t lastSample_ = 0;
    std::vector<std::int16_t> scratch_;
    std::atomic<int> volume_{100};
};

}  // namespace zarkon

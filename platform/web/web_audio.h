// The PC speaker through Web Audio. The speaker's timeline (sample 0 is
// emulated time 0) is rendered as the game reaches each moment and played
// in short buffers a little behind real time. Browsers start sound only
// after a gesture: until the page's first click or key, nothing is heard.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host_common/speaker_synth.h"

namespace zarkon {

class WebAudio {
public:
    // Null when the browser has no Web Audio: the game then plays silently.
    // `volume` 0..100 (from settings.ini).
    static std::unique_ptr<WebAudio> open(int volume);

    void change(std::uint64_t micros, bool on, std::uint16_t divisor);
    // The game has reached `micros`: every speaker change before it is known.
    void renderUpTo(std::uint64_t micros);

private:
    explicit WebAudio(int sampleRate);

    static constexpr std::size_t kBufferFrames = 1024;
    SpeakerSynth synth_;
    std::uint64_t rendered_ = 0;  // samples of the timeline handed to the page
    std::vector<std::int16_t> samples_;
    std::vector<float> buffer_;
};

}  // namespace zarkon

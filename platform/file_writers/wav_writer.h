// Sound as a file: 16-bit mono PCM in a RIFF WAVE container.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os.h"

namespace zarkon {

// The most sound one WAV file can hold: RIFF counts its size in 32 bits.
inline constexpr std::uint64_t kLargestWavData = 0xFFFFFFFFu - 44;

// A WAV file written as the sound is made, so that an hour of it never sits
// in memory: the header goes first with the sizes of a stream of unknown
// length, and finish() puts the real sizes in. The file is new, put in the
// path's place by finish() (see os::NewFile).
class WavStream {
public:
    // `largestData`: bytes of sound the file may hold (smaller in tests).
    explicit WavStream(std::uint64_t largestData = kLargestWavData) : largest_(largestData) {}
    ~WavStream();
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    // False, with the reason, when the file cannot be made.
    bool open(const std::filesystem::path& path, int sampleRate, std::string& error);

    // The first failure is kept for finish(); later samples are dropped.
    // Sound past what the file can hold is dropped too: the file ends whole
    // at its last sample that fits, and full() says so.
    void append(const std::int16_t* samples, std::size_t count);
    bool full() const { return full_; }
    // Seconds of sound written so far.
    double seconds() const;

    // Fixes the header and puts the file in place. False (with a message in
    // `error`, and no half-written file left behind) when any of it failed.
    bool finish(std::string& error);

private:
    bool flushBuffer();

    std::filesystem::path path_;
    os::NewFile file_;
    std::uint64_t largest_;
    int sampleRate_ = 0;
    std::uint64_t dataBytes_ = 0;
    std::vector<std::uint8_t> buffer_;
    bool full_ = false;
    std::string failure_;
};

// Writes `samples` at `sampleRate` Hz. False (with a message in `error`, and
// no half-written file left behind) on failure.
bool writeWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
              int sampleRate, std::string& error);

}  // namespace zarkon

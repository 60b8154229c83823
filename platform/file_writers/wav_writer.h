// Sound as a file: 16-bit mono PCM in a RIFF WAVE container.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace zarkon {

// A WAV file written as the sound is made, so that an hour of it never sits
// in memory: the header goes first with the sizes of a stream of unknown
// length, and finish() puts the real sizes in.
class WavStream {
public:
    WavStream() = default;
    ~WavStream();
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    // False, with the reason, when the file cannot be made.
    bool open(const std::filesystem::path& path, int sampleRate, std::string& error);

    // The first failure is kept for finish(); later samples are dropped.
    void append(const std::int16_t* samples, std::size_t count);

    // Fixes the header and closes the file. False (with a message in
    // `error`, and no half-written file left behind) when any of it failed.
    bool finish(std::string& error);

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    int sampleRate_ = 0;
    std::uint64_t dataBytes_ = 0;
    std::string failure_;
};

// Writes `samples` at `sampleRate` Hz. False (with a message in `error`, and
// no half-written file left behind) on failure.
bool writeWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
              int sampleRate, std::string& error);

}  // namespace zarkon

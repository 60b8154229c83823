// Sound as a file: 16-bit mono PCM in a RIFF WAVE container.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zarkon {

// Writes `samples` at `sampleRate` Hz. False (with a message in `error`, and
// no half-written file left behind) on failure.
bool writeWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
              int sampleRate, std::string& error);

}  // namespace zarkon

#include "platform/file_writers/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

namespace zarkon {
namespace {

constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint32_t kHeaderBytes = 44;

void putU16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void putU32(std::vector<char>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void putTag(std::vector<char>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

bool writeWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
              int sampleRate, std::string& error) {
    if (sampleRate <= 0) {
        error = path.string() + ": bad sample rate " + std::to_string(sampleRate);
        return false;
    }
    // RIFF counts its size in 32 bits.
    constexpr std::uint64_t kLargestData = std::numeric_limits<std::uint32_t>::max() - kHeaderBytes;
    std::uint64_t dataBytes = static_cast<std::uint64_t>(samples.size()) * 2;
    if (dataBytes > kLargestData) {
        error = path.string() + ": too much sound for one WAV file";
        return false;
    }

    std::vector<char> bytes;
    bytes.reserve(kHeaderBytes);
    const auto blockAlign = static_cast<std::uint16_t>(kChannels * kBitsPerSample / 8);
    putTag(bytes, "RIFF");
    putU32(bytes, static_cast<std::uint32_t>(kHeaderBytes - 8 + dataBytes));
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    putU32(bytes, 16);
    putU16(bytes, 1);  // PCM
    putU16(bytes, kChannels);
    putU32(bytes, static_cast<std::uint32_t>(sampleRate));
    putU32(bytes, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    putU16(bytes, blockAlign);
    putU16(bytes, kBitsPerSample);
    putTag(bytes, "data");
    putU32(bytes, static_cast<std::uint32_t>(dataBytes));

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = path.string() + ": cannot write: " + std::strerror(errno);
        return false;
    }
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A long run holds minutes of sound: write it a piece at a time rather
    // than build a second copy of it.
    constexpr std::size_t kPiece = 32768;
    for (std::size_t at = 0; at < samples.size() && file; at += kPiece) {
        bytes.clear();
        std::size_t end = std::min(samples.size(), at + kPiece);
        for (std::size_t i = at; i < end; ++i)
            putU16(bytes, static_cast<std::uint16_t>(samples[i]));
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    file.close();
    if (file) return true;
    error = path.string() + ": cannot write: " + std::strerror(errno);
    // A cut-off recording would mislead; a device is left alone.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
    return false;
}

}  // namespace zarkon

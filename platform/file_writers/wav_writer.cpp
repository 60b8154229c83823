/*
 * Streams 16-bit mono sound to disk behind a 44-byte header whose sizes are known only at the end.
 * open() writes the header with placeholder sizes, append() adds samples and counts their bytes,
 * and finish() goes back to write the real sizes and closes the file. The first failure after
 * opening is kept in failure_, which makes append() drop later samples and finish() report the
 * error and remove the file. writeWav runs the three steps for sound already in memory.
 */
#include "platform/file_writers/wav_writer.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/os/os.h"

namespace zarkon {
namespace {

constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint32_t kHeaderBytes = 44;
// RIFF counts its size in 32 bits.
constexpr std::uint64_t kLargestData = std::numeric_limits<std::uint32_t>::max() - kHeaderBytes;
// What a stream of unknown length says in its size fields.
constexpr std::uint32_t kUnknownSize = std::numeric_limits<std::uint32_t>::max();

// WAV numbers are little-endian, so the low byte goes first whatever the machine's own order.
void putU16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void putU32(std::vector<char>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The array holds four letters and a closing zero, which is not written.
void putTag(std::vector<char>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

// At 44100 Hz the block is 2 bytes and the byte rate 88200. The 16 is the length of the format
// fields that follow it, up to the "data" tag.
std::vector<char> header(int sampleRate, std::uint32_t riffBytes, std::uint32_t dataBytes) {
    std::vector<char> bytes;
    bytes.reserve(kHeaderBytes);
    const auto blockAlign = static_cast<std::uint16_t>(kChannels * kBitsPerSample / 8);
    putTag(bytes, "RIFF");
    putU32(bytes, riffBytes);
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
    putU32(bytes, dataBytes);
    return bytes;
}

// Some stream failures leave errno at 0, hence the fallback text. An errno left from an earlier
// call would give a wrong reason, so it is cleared before the calls that may fail.
std::string systemError() { return errno != 0 ? std::strerror(errno) : "the write failed"; }

}  // namespace

// A stream dropped without finish() still gets its sizes and is closed, but its error message is
// lost.
WavStream::~WavStream() {
    std::string ignored;
    if (file_ != nullptr) finish(ignored);
}

bool WavStream::open(const std::filesystem::path& path, int sampleRate, std::string& error) {
    path_ = path;
    if (sampleRate <= 0) {
        error = path.string() + ": bad sample rate " + std::to_string(sampleRate);
        return false;
    }
    errno = 0;
    file_ = os::openForWriting(path);
    if (file_ == nullptr) {
        error = path.string() + ": cannot write: " + systemError();
        return false;
    }
    const auto bytes = header(sampleRate, kUnknownSize, kUnknownSize);
    sampleRate_ = sampleRate;
    // A failed header write still returns true; finish() reports it.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failure_ = systemError();
    return true;
}

void WavStream::append(const std::int16_t* samples, std::size_t count) {
    if (file_ == nullptr || !failure_.empty() || count == 0) return;
    // The limit leaves room for the header, so the sizes fit in 32 bits and stay below the
    // unknown-size mark.
    if (dataBytes_ + count * 2 > kLargestData) {
        failure_ = "too much sound for one WAV file";
        return;
    }
    if constexpr (std::endian::native == std::endian::little) {
        // The samples are already the file's bytes.
        errno = 0;
        if (std::fwrite(samples, 2, count, file_) != count) {
            failure_ = systemError();
            return;
        }
        dataBytes_ += count * 2;
        return;
    }
    // On a big-endian machine the samples are swapped in pieces of up to 4096, which keeps the
    // buffer small and fixed.
    char bytes[2 * 4096];
    for (std::size_t at = 0; at < count;) {
        const std::size_t piece = std::min<std::size_t>(count - at, sizeof bytes / 2);
        for (std::size_t i = 0; i < piece; ++i) {
            const auto v = static_cast<std::uint16_t>(samples[at + i]);
            bytes[2 * i] = static_cast<char>(v & 0xFF);
            bytes[2 * i + 1] = static_cast<char>(v >> 8);
        }
        errno = 0;
        if (std::fwrite(bytes, 1, piece * 2, file_) != piece * 2) {
            failure_ = systemError();
            return;
        }
        at += piece;
    }
    dataBytes_ += count * 2;
}

bool WavStream::finish(std::string& error) {
    // With the file already closed, a repeated call gives the first call's result again.
    if (file_ == nullptr) {
        error = failure_.empty() ? std::string() : path_.string() + ": cannot write: " + failure_;
        return failure_.empty();
    }
    errno = 0;
    // Pushes out buffered samples first, so that a full disk is noticed before the real sizes are
    // written.
    if (failure_.empty() && std::fflush(file_) != 0) failure_ = systemError();
    if (failure_.empty()) {
        // The RIFF size leaves out its own tag and size field, 8 bytes: 1000 samples make 2000
        // data bytes and a RIFF size of 2036.
        const auto bytes =
            header(sampleRate_, static_cast<std::uint32_t>(kHeaderBytes - 8 + dataBytes_),
                   static_cast<std::uint32_t>(dataBytes_));
        // A pipe cannot go back: there the stream's header stays.
        if (std::fseek(file_, 0, SEEK_SET) == 0) {
            if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
                failure_ = systemError();
        }
    }
    errno = 0;
    // Closes even after a failure, to release the handle, and keeps the earlier reason if there is
    // one.
    if (std::fclose(file_) != 0 && failure_.empty()) failure_ = systemError();
    file_ = nullptr;
    if (failure_.empty()) return true;
    error = path_.string() + ": cannot write: " + failure_;
    // A cut-off recording would mislead; a device is left alone.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path_, ignored)) std::filesystem::remove(path_, ignored);
    return false;
}

bool writeWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
              int sampleRate, std::string& error) {
    // Checked before opening, so sound that is too long leaves a file already at that path
    // untouched.
    if (static_cast<std::uint64_t>(samples.size()) * 2 > kLargestData) {
        error = path.string() + ": too much sound for one WAV file";
        return false;
    }
    WavStream stream;
    if (!stream.open(path, sampleRate, error)) return false;
    stream.append(samples.data(), samples.size());
    return stream.finish(error);
}

}  // namespace zarkon

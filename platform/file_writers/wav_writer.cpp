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
// What a stream of unknown length says in its size fields.
constexpr std::uint32_t kUnknownSize = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kBufferBytes = 64 * 1024;

void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    out.insert(out.end(), tag, tag + 4);
}

std::vector<std::uint8_t> header(int sampleRate, std::uint32_t riffBytes, std::uint32_t dataBytes) {
    std::vector<std::uint8_t> bytes;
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

}  // namespace

WavStream::~WavStream() {
    std::string ignored;
    if (file_.isOpen()) finish(ignored);
}

bool WavStream::open(const std::filesystem::path& path, int sampleRate, std::string& error) {
    path_ = path;
    if (sampleRate <= 0) {
        error = path.string() + ": bad sample rate " + std::to_string(sampleRate);
        return false;
    }
    std::string why;
    if (!file_.create(path, why)) {
        error = path.string() + ": " + why;
        return false;
    }
    sampleRate_ = sampleRate;
    buffer_ = header(sampleRate, kUnknownSize, kUnknownSize);
    buffer_.reserve(kBufferBytes + kHeaderBytes);
    return true;
}

bool WavStream::flushBuffer() {
    std::error_code ec;
    if (failure_.empty() && !buffer_.empty() && !file_.write(buffer_, ec)) failure_ = ec.message();
    buffer_.clear();
    return failure_.empty();
}

void WavStream::append(const std::int16_t* samples, std::size_t count) {
    if (!file_.isOpen() || !failure_.empty() || full_ || count == 0) return;
    if (dataBytes_ + count * 2 > largest_) {
        count = static_cast<std::size_t>((largest_ - dataBytes_) / 2);
        full_ = true;
    }
    if constexpr (std::endian::native == std::endian::little) {
        // The samples are already the file's bytes.
        const auto* raw = reinterpret_cast<const std::uint8_t*>(samples);
        buffer_.insert(buffer_.end(), raw, raw + count * 2);
        if (buffer_.size() >= kBufferBytes && !flushBuffer()) return;
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const auto v = static_cast<std::uint16_t>(samples[i]);
            buffer_.push_back(static_cast<std::uint8_t>(v & 0xFF));
            buffer_.push_back(static_cast<std::uint8_t>(v >> 8));
            if (buffer_.size() >= kBufferBytes && !flushBuffer()) return;
        }
    }
    dataBytes_ += count * 2;
}

double WavStream::seconds() const {
    return sampleRate_ > 0 ? static_cast<double>(dataBytes_ / 2) / sampleRate_ : 0.0;
}

bool WavStream::finish(std::string& error) {
    if (!file_.isOpen()) {
        error = failure_.empty() ? std::string() : path_.string() + ": cannot write: " + failure_;
        return failure_.empty();
    }
    flushBuffer();
    std::error_code ec;
    if (failure_.empty()) {
        const auto bytes =
            header(sampleRate_, static_cast<std::uint32_t>(kHeaderBytes - 8 + dataBytes_),
                   static_cast<std::uint32_t>(dataBytes_));
        if (!file_.writeAt(0, bytes, ec)) failure_ = ec.message();
    }
    if (!failure_.empty()) {
        // A cut-off recording would mislead: whatever stood at the path stays.
        file_.discard();
        error = path_.string() + ": cannot write: " + failure_;
        return false;
    }
    std::string why;
    if (!file_.commit(why)) {
        failure_ = why;
        error = path_.string() + ": " + why;
        return false;
    }
    return true;
}

bool writeWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
              int sampleRate, std::string& error) {
    if (static_cast<std::uint64_t>(samples.size()) * 2 > kLargestWavData) {
        error = path.string() + ": too much sound for one WAV file";
        return false;
    }
    WavStream stream;
    if (!stream.open(path, sampleRate, error)) return false;
    stream.append(samples.data(), samples.size());
    return stream.finish(error);
}

}  // namespace zarkon

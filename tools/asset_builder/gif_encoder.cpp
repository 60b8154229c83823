#include "tools/asset_builder/gif_encoder.h"
#include "platform/os/compiler_warnings.h"

#include <algorithm>
#include <stdexcept>

namespace zarkon {
namespace {

constexpr int kClearCode = 1 << kLzwMinimumCodeSize;  // 256
constexpr int kEndCode = kClearCode + 1;
constexpr int kFirstFree = kClearCode + 2;
constexpr int kTableSize = 4096;  // 12-bit codes
constexpr int kMaxCodeSize = 12;

class CodePacker {
public:
    void put(int code, int width) {
        accumulator_ |= static_cast<std::uint32_t>(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            bytes_.push_back(static_cast<std::uint8_t>(accumulator_ & 0xFF));
            accumulator_ >>= 8;
            bits_ -= 8;
        }
    }
    std::vector<std::uint8_t> finish() {
        if (bits_ > 0) bytes_.push_back(static_cast<std::uint8_t>(accumulator_ & 0xFF));
        accumulator_ = 0;
        bits_ = 0;
        return std::move(bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t accumulator_ = 0;
    int bits_ = 0;
};

// The code width follows the decoder, not the encoder's own table: a decoder
// defines its entry one code later than the encoder, adds nothing for the
// first code after a clear, and widens as soon as its next slot reaches
// 2^width. Tracking the decoder's slot keeps the two in step also for the
// end code and for a clear sent when the table is full.
class LzwEncoder {
public:
    LzwEncoder() : children_(static_cast<std::size_t>(kTableSize) * 256, 0) { reset(); }

    std::vector<std::uint8_t> compress(std::span<const std::uint8_t> pixels) {
        packer_.put(kClearCode, codeSize_);
        if (!pixels.empty()) {
            int prefix = pixels[0];
            for (std::size_t i = 1; i < pixels.size(); ++i) {
                const int pixel = pixels[i];
                const std::uint16_t child =
                    children_[static_cast<std::size_t>(prefix) * 256 + pixel];
                if (child != 0) {
                    prefix = child;
                    continue;
                }
                emit(prefix);
                if (nextCode_ < kTableSize) {
                    const std::size_t at = static_cast<std::size_t>(prefix) * 256 + pixel;
                    children_[at] = static_cast<std::uint16_t>(nextCode_++);
                    defined_.push_back(static_cast<std::uint32_t>(at));
                } else {
                    // The table is full: start afresh rather than let the
                    // decoder run on a table it can no longer extend.
                    packer_.put(kClearCode, codeSize_);
                    reset();
                }
                prefix = pixel;
            }
            emit(prefix);
        }
        packer_.put(kEndCode, codeSize_);
        return packer_.finish();
    }

private:
    void reset() {
        for (const std::uint32_t at : defined_) children_[at] = 0;
        defined_.clear();
        nextCode_ = kFirstFree;
        decoderSlot_ = kFirstFree;
        codeSize_ = kLzwMinimumCodeSize + 1;
        firstAfterClear_ = true;
    }

    void emit(int code) {
        packer_.put(code, codeSize_);
        if (firstAfterClear_) {
            firstAfterClear_ = false;
        } else if (decoderSlot_ < kTableSize) {
            ++decoderSlot_;
        }
        if (decoderSlot_ >= (1 << codeSize_) && codeSize_ < kMaxCodeSize) ++codeSize_;
    }

    std::vector<std::uint16_t> children_;  // [prefix * 256 + pixel] -> code, 0 = none
    std::vector<std::uint32_t> defined_;   // the entries to forget at the next clear
    CodePacker packer_;
    int nextCode_ = kFirstFree;
    int decoderSlot_ = kFirstFree;
    int codeSize_ = kLzwMinimumCodeSize + 1;
    bool firstAfterClear_ = true;
};

void putWord(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

std::vector<std::uint8_t> lzwCompress(std::span<const std::uint8_t> pixels) {
    LzwEncoder encoder;
    return encoder.compress(pixels);
}

std::vector<std::uint8_t> encodeGif(const Picture& picture) {
    if (picture.width < 1 || picture.height < 1 || picture.width > 0xFFFF ||
        picture.height > 0xFFFF ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
        throw std::invalid_argument("encodeGif: the pixels do not match the picture's size");
    }
    std::vector<std::uint8_t> out;
    const char signature[] = "GIF89a";
    ZARKON_GCC12_FALSE_POSITIVE_BEGIN(ZARKON_OVERFLOW_WARNING)
    out.insert(out.end(), signature, signature + 6);
    ZARKON_GCC12_FALSE_POSITIVE_END

    // Logical screen: global table present, 8 bits of colour resolution,
    // unsorted, 256 entries; background 0, no aspect ratio.
    putWord(out, picture.width);
    putWord(out, picture.height);
    out.push_back(0xF7);
    out.push_back(0);
    out.push_back(0);
    for (const Rgb& c : picture.colours) {
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
    }

    // One image over the whole screen, no local table, not interlaced.
    out.push_back(0x2C);
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, picture.width);
    putWord(out, picture.height);
    out.push_back(0);

    out.push_back(kLzwMinimumCodeSize);
    const std::vector<std::uint8_t> codes = lzwCompress(picture.pixels);
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, codes.size() - at);
        out.push_back(static_cast<std::uint8_t>(length));
        out.insert(out.end(), codes.begin() + static_cast<std::ptrdiff_t>(at),
                   codes.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    out.push_back(0);     // block terminator
    out.push_back(0x3B);  // trailer
    return out;
}

}  // namespace zarkon

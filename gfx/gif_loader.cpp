#include "gfx/gif_loader.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#include "platform/game_files/game_directory.h"
#include "platform/game_files/messages.h"

namespace zarkon {

namespace {

constexpr int kMaxCodeSize = 12;
constexpr int kTableEntries = 4097;  // every 12-bit code, plus one
constexpr int kMaxPixels = kScreenBytes;
constexpr std::uint8_t kExtensionIntroducer = 0x21;

constexpr std::array<std::uint16_t, kMaxCodeSize + 1> kCodeMask = {
    0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F, 0x003F,
    0x007F, 0x00FF, 0x01FF, 0x03FF, 0x07FF, 0x0FFF};

// Reads the file front to back; nothing is ever read past its end.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> file) : file_(file) {}

    std::size_t left() const { return file_.size() - pos_; }
    bool has(std::size_t n) const { return left() >= n; }

    std::optional<std::uint8_t> byte() {
        if (pos_ >= file_.size()) return std::nullopt;
        return file_[pos_++];
    }
    std::optional<std::uint16_t> word() {
        if (!has(2)) return std::nullopt;
        const auto v = static_cast<std::uint16_t>(file_[pos_] | (file_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    std::span<const std::uint8_t> take(std::size_t n) {
        if (n > left()) n = left();
        auto part = file_.subspan(pos_, n);
        pos_ += n;
        return part;
    }
    bool skip(std::size_t n) {
        if (!has(n)) return false;
        pos_ += n;
        return true;
    }

private:
    std::span<const std::uint8_t> file_;
    std::size_t pos_ = 0;
};

// The LZW codes of the image data, packed least significant bit first into
// sub-blocks of up to 255 bytes. The stream ends at a zero-length block or at
// the end of the file; a sub-block cut short by the end of the file gives
// the bytes that are there.
class LzwCodeReader {
public:
    explicit LzwCodeReader(ByteReader& file) : file_(file) {}

    // The next code of `codeSize` bits, or nothing once the data has ended.
    std::optional<std::uint16_t> readLzwCode(int codeSize) {
        if (bitsLeft_ == 0) {
            if (!nextByte()) return std::nullopt;
            bitsLeft_ = 8;
        }
        std::uint32_t accumulator = static_cast<std::uint32_t>(current_) >> (8 - bitsLeft_);
        while (codeSize > bitsLeft_) {
            if (!nextByte()) return std::nullopt;
            accumulator |= static_cast<std::uint32_t>(current_) << bitsLeft_;
            bitsLeft_ += 8;
        }
        bitsLeft_ -= codeSize;
        return static_cast<std::uint16_t>(accumulator &
                                          kCodeMask[static_cast<std::size_t>(codeSize)]);
    }

private:
    bool nextByte() {
        if (block_.empty()) {
            const auto length = file_.byte();
            if (!length || *length == 0) return false;
            block_ = file_.take(*length);
            if (block_.empty()) return false;
        }
        current_ = block_.front();
        block_ = block_.subspan(1);
        return true;
    }

    ByteReader& file_;
    std::span<const std::uint8_t> block_;
    std::uint8_t current_ = 0;
    int bitsLeft_ = 0;
};

struct DecoderTables {
    std::array<std::uint8_t, kTableEntries> suffix{};
    std::array<std::uint16_t, kTableEntries> prefix{};
    std::array<std::uint8_t, kTableEntries> stack{};
};

// Pixels go one after the other from the destination's first byte. A stream
// that yields more than the buffer holds ends the decoding.
class PixelSink {
public:
    explicit PixelSink(ScreenBuffer& destination) : destination_(destination) {}
    bool put(std::uint8_t pixel) {
        if (written_ >= kMaxPixels) return false;
        destination_[static_cast<std::size_t>(written_++)] = pixel;
        return true;
    }
    int written() const { return written_; }

private:
    ScreenBuffer& destination_;
    int written_ = 0;
};

// The LZW decoder. Malformed streams end early rather than misbehave: a
// string longer than the stack (only a corrupt or cyclic prefix chain makes
// one) ends the decoding like the end of the data does.
void decodeImage(LzwCodeReader& codes, int minimumCodeSize, PixelSink& out) {
    auto tables = std::make_unique<DecoderTables>();
    auto& suffix = tables->suffix;
    auto& prefix = tables->prefix;
    auto& stack = tables->stack;

    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    const int firstFree = clearCode + 2;
    int codeSize = minimumCodeSize + 1;
    int topSlot = 1 << codeSize;
    int slot = firstFree;
    // Starting in the cleared state lets a stream without a leading clear
    // code decode as well.
    int oldCode = 0;
    int firstChar = 0;

    for (;;) {
        auto next = codes.readLzwCode(codeSize);
        if (!next || *next == endCode) return;
        int code = *next;

        if (code == clearCode) {
            codeSize = minimumCodeSize + 1;
            slot = firstFree;
            topSlot = 1 << codeSize;
            do {
                next = codes.readLzwCode(codeSize);
                if (!next) return;
                code = *next;
            } while (code == clearCode);
            if (code == endCode) return;
            if (code >= slot) code = 0;
            oldCode = firstChar = code;
            if (!out.put(static_cast<std::uint8_t>(code))) return;
            continue;
        }

        std::size_t sp = 0;
        int cur = code;
        if (code >= slot) {
            // Covers the code the encoder is just defining (the string
            // followed by its own first pixel) and any larger, invalid code.
            cur = oldCode;
            stack[sp++] = static_cast<std::uint8_t>(firstChar);
        }
        while (cur >= firstFree) {
            if (sp >= stack.size() - 1) return;
            stack[sp++] = suffix[static_cast<std::size_t>(cur)];
            cur = prefix[static_cast<std::size_t>(cur)];
        }
        stack[sp++] = static_cast<std::uint8_t>(cur);

        // A full table (slot 4096 at 12 bits) takes no more entries; oldCode
        // and firstChar then stay until the next clear code.
        if (slot < topSlot) {
            firstChar = cur;
            suffix[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(cur);
            prefix[static_cast<std::size_t>(slot)] = static_cast<std::uint16_t>(oldCode);
            ++slot;
            oldCode = code;
        }
        if (slot >= topSlot && codeSize < kMaxCodeSize) {
            topSlot <<= 1;
            ++codeSize;
        }

        while (sp > 0)
            if (!out.put(stack[--sp])) return;
    }
}

// Reads a colour table of `entries` triples into the palette (when given),
// each 8-bit component as a 6-bit DAC value. Entries the table lacks are 0.
void storeColourTable(std::span<const std::uint8_t> table, Palette& palette) {
    palette.fill(0);
    for (std::size_t i = 0; i < table.size() && i < palette.size(); ++i)
        palette[i] = static_cast<std::uint8_t>(table[i] >> 2);
}

std::size_t colourTableBytes(std::uint8_t flags) {
    if (!(flags & 0x80)) return 0;
    return 3u * (2u << (flags & 0x07));
}

// Extension blocks (graphic control, comment, application, plain text):
// the label, then sub-blocks up to a zero-length one.
bool skipExtension(ByteReader& file) {
    if (!file.byte()) return false;
    for (;;) {
        const auto length = file.byte();
        if (!length) return false;
        if (*length == 0) return true;
        if (!file.skip(*length)) return false;
    }
}

}  // namespace

// The game's own pictures are the plain layout: a 256-entry global table,
// no extensions, one picture, not interlaced. Pictures from ordinary tools
// also load: extension blocks before the picture are skipped, smaller tables
// are read at their size, and a local table is the picture's palette.
// Interlaced rows are stored in stream order, as the game always did.
//
// A file that ends before its picture data starts is refused (0) with
// nothing changed. Once decoding has begun, a stream that ends early (end of
// file, a zero-length block, a corrupt code chain) or yields more than 64000
// pixels stops there and the call returns 1 with what was decoded, which is
// what the player would have seen of it.
int loadGif(std::span<const std::uint8_t> fileBytes, ScreenBuffer* destination, Palette* palette,
            std::int16_t* widthOut, std::int16_t* heightOut, bool* cutShort) {
    ByteReader file(fileBytes);
    const auto header = file.take(6);
    if (header.size() < 3 || header[0] != 'G' || header[1] != 'I' || header[2] != 'F') return 0;
    if (header.size() < 6 || !file.skip(4)) return 0;

    const auto screenFlags = file.byte();
    if (!screenFlags || !file.skip(2)) return 0;
    const std::size_t globalBytes = colourTableBytes(*screenFlags);
    if (!file.has(globalBytes)) return 0;
    const auto globalTable = file.take(globalBytes);

    std::optional<std::uint8_t> separator;
    while ((separator = file.byte()) && *separator == kExtensionIntroducer)
        if (!skipExtension(file)) return 0;
    // Anything else is taken as the image separator without a look.
    if (!separator || !file.skip(4)) return 0;
    const auto width = file.word();
    const auto height = file.word();
    const auto imageFlags = file.byte();
    if (!width || !height || !imageFlags) return 0;
    const std::size_t localBytes = colourTableBytes(*imageFlags);
    if (!file.has(localBytes)) return 0;
    const auto localTable = file.take(localBytes);
    if (destination && !file.has(1)) return 0;

    if (palette) storeColourTable(localBytes ? localTable : globalTable, *palette);
    if (widthOut) *widthOut = static_cast<std::int16_t>(*width);
    if (heightOut) *heightOut = static_cast<std::int16_t>(*height);
    if (!destination) return 1;

    const int minimumCodeSize = *file.byte();
    if (minimumCodeSize < 2 || minimumCodeSize > 9) return 0;

    LzwCodeReader codes(file);
    PixelSink out(*destination);
    decodeImage(codes, minimumCodeSize, out);
    // Both sides may be 65535: their product does not fit an int.
    const int pixels = static_cast<int>(
        std::min<std::int64_t>(std::int64_t{*width} * *height, std::int64_t{kMaxPixels}));
    if (cutShort != nullptr) *cutShort = out.written() < pixels;
    return 1;
}

int loadGif(const GameDirectory& files, std::string_view fileName, ScreenBuffer* destination,
            Palette* palette, std::int16_t* widthOut, std::int16_t* heightOut) {
    const auto bytes = files.readFile(fileName, kPictureFileLimit);
    files.reportUnusable(bytes, "the picture is not shown");
    if (!bytes) return 0;
    bool cutShort = false;
    const int result = loadGif(*bytes, destination, palette, widthOut, heightOut, &cutShort);
    // Each said once a run, however often the game shows the picture.
    if (result == 0)
        files.reportOnce(bytes.path.string() + " is not a picture the game can show");
    else if (cutShort)
        files.reportOnce(bytes.path.string() +
                         " ends before its last pixel; the rest of the picture stays as it was");
    return result;
}

}  // namespace zarkon

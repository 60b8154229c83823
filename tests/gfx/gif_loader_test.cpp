/*
 * Feeds loadGif GIF files built in memory and checks the pixels, palette, sizes and return value
 * it gives back. Whole pictures are encoded by giflib, so the expected results do not rest on one
 * implementation. Exact LZW code sequences go through a small hand encoder instead: codes get
 * their widths, are packed into bits, split into sub-blocks and wrapped in a file. Destinations
 * are filled with a marker byte beforehand, which shows both what was written and where writing
 * stopped. Cut and damaged files show which outputs change on failure, and the last tests load by
 * name through a game directory.
 */
#include "gfx/gif_loader.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/gfx/gfx_test_support.h"

namespace zarkon {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Filler for destinations before a load. It is also a legal pixel value in 256-colour pictures, so
// a pixel of 0xEE cannot be told from an unwritten byte.
constexpr std::uint8_t kUntouched = 0xEE;

// --- a hand-written encoder for exact code sequences --------------------

struct Code {
    // The value must fit in width bits; packCodes does not mask it, so higher bits would run into
    // the next code.
    int value;
    int width;
};

// Packs codes least significant bit first.
Bytes packCodes(const std::vector<Code>& codes) {
    Bytes out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (const Code& c : codes) {
        // New codes go above the bits still waiting. Codes 4, 1, 2 at 3 bits give 4 + (1 << 3) +
        // (2 << 6) = 0x8C with 9 bits held, so 0x8C goes out and one bit stays. At most 7 bits
        // wait here, so a 12-bit code fits easily in 32.
        acc |= static_cast<std::uint32_t>(c.value) << bits;
        bits += c.width;
        while (bits >= 8) {
            out.push_back(static_cast<std::uint8_t>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    // The last byte is padded with zero bits at the top. A stream whose bits fill whole bytes gets
    // no padding, which the test of a stream running out depends on.
    if (bits > 0) out.push_back(static_cast<std::uint8_t>(acc & 0xFF));
    return out;
}

// Gives each code the width a decoder reads it at: a new table entry for
// every code but the first after a clear, one bit more once the last code
// of a width is defined, 12 bits at most.
std::vector<Code> withWidths(int minimumCodeSize, const std::vector<int>& values) {
    const int clear = 1 << minimumCodeSize;
    int width = minimumCodeSize + 1;
    // The codes clear and clear + 1 (the end code) are reserved, so the first free entry is clear
    // + 2: 6 for a minimum code size of 2.
    int slot = clear + 2;
    // Starts false, so without a leading clear even the first code counts as defining an entry.
    // For {1, 2, 5} the end code is therefore written at 4 bits; its low three bits are also 5, so
    // it reads as the end at either width.
    bool afterClear = false;
    std::vector<Code> codes;
    for (int v : values) {
        codes.push_back({v, width});
        if (v == clear) {
            width = minimumCodeSize + 1;
            slot = clear + 2;
            afterClear = true;
            continue;
        }
        // The first code after a clear has no predecessor to extend, so it defines nothing and
        // slot stays where it is.
        if (afterClear) {
            afterClear = false;
            continue;
        }
        // With a minimum code size of 2, the codes 4, 1, 2, 3 take slot from 6 to 8, and 8 no
        // longer fits 3 bits, so the next code gets 4. At 12 bits slot stops at 4096 and the width
        // no longer grows.
        if (slot < (1 << width)) ++slot;
        if (slot >= (1 << width) && width < 12) ++width;
    }
    return codes;
}

// Splits data into sub-blocks of at most blockSize bytes, with the terminator.
Bytes subBlocks(const Bytes& data, std::size_t blockSize = 255) {
    Bytes out;
    // Each block starts with its length in one byte, so blockSize must be 1 to 255. Empty data
    // skips the loop and gives the terminator alone.
    for (std::size_t i = 0; i < data.size(); i += blockSize) {
        const std::size_t n = std::min(blockSize, data.size() - i);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                   data.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    out.push_back(0);
    return out;
}

// GIF stores words low byte first: 320 becomes 0x40, 0x01.
void putWord(Bytes& b, int v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// The size field of a table's flags: 2^(n+1) entries.
std::uint8_t tableSizeBits(std::size_t entries) {
    // Counts up until 2^(n+1) covers the entries: 2 give 0, 4 give 1 and 256 give 7. Three entries
    // would also give 1, announcing four, so tables need a power of two of entries to match their
    // flags.
    std::uint8_t n = 0;
    while ((2u << n) < entries) ++n;
    return n;
}

// The defaults describe a 4 by 1 picture with an all-black table of 256 entries; a test changes
// only what it is about. The size is not tied to imageData, and some tests decode thousands of
// pixels from a picture declared as 4 by 1.
struct GifParts {
    std::string version = "87a";
    int width = 4;
    int height = 1;
    Bytes globalTable = Bytes(768, 0);  // RGB triples; empty for none
    std::vector<Bytes> extensions;      // raw, from the 0x21
    Bytes localTable;                   // RGB triples; empty for none
    bool interlaced = false;
    int minimumCodeSize = 2;
    Bytes imageData;  // sub-blocks
    bool trailer = true;
};

Bytes gifFile(const GifParts& g) {
    Bytes b = {'G', 'I', 'F'};
    b.insert(b.end(), g.version.begin(), g.version.end());
    putWord(b, g.width);
    putWord(b, g.height);
    // Bit 7 says that a global table follows and the low three bits give its size. The signature,
    // version and this descriptor take 13 bytes, so a full table ends at 13 + 768, the offset the
    // tests below cut and patch by.
    b.push_back(g.globalTable.empty()
                    ? 0x70
                    : static_cast<std::uint8_t>(0xF0 | tableSizeBits(g.globalTable.size() / 3)));
    b.push_back(0);
    b.push_back(0);
    b.insert(b.end(), g.globalTable.begin(), g.globalTable.end());
    for (const auto& e : g.extensions) b.insert(b.end(), e.begin(), e.end());
    // The image descriptor is 10 bytes with its separator: position, size, then flags. The minimum
    // code size is thus at 10 past the colour table and the first sub-block length at 11.
    b.push_back(0x2C);
    putWord(b, 0);
    putWord(b, 0);
    putWord(b, g.width);
    putWord(b, g.height);
    std::uint8_t flags = g.interlaced ? 0x40 : 0;
    if (!g.localTable.empty())
        flags |= static_cast<std::uint8_t>(0x80 | tableSizeBits(g.localTable.size() / 3));
    b.push_back(flags);
    b.insert(b.end(), g.localTable.begin(), g.localTable.end());
    b.push_back(static_cast<std::uint8_t>(g.minimumCodeSize));
    b.insert(b.end(), g.imageData.begin(), g.imageData.end());
    if (g.trailer) b.push_back(0x3B);
    return b;
}

// Runs the codes through the whole hand encoder. The caller supplies clear and end codes itself,
// so a stream may lack them; no codes at all give just the block terminator.
GifParts streamOf(const std::vector<int>& codes, int minimumCodeSize = 2) {
    GifParts g;
    g.minimumCodeSize = minimumCodeSize;
    g.imageData = subBlocks(packCodes(withWidths(minimumCodeSize, codes)));
    return g;
}

// --- giflib as the independent encoder ----------------------------------

struct Picture {
    int width = 0;
    int height = 0;
    Bytes pixels;   // in stream order
    Bytes colours;  // RGB triples, a power of two of them
    bool gif89 = false;
    bool interlaced = false;
};

// giflib's write callback. UserData is the pointer given to EGifOpen, and returning the full
// length reports that everything was written; a smaller count would count as an error.
int appendTo(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

Bytes giflibEncode(const Picture& p) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendTo, &error);
    EXPECT_NE(gif, nullptr);
    // Has to come before the screen descriptor, because giflib writes the version along with it.
    EGifSetGifVersion(gif, p.gif89);
    const int count = static_cast<int>(p.colours.size() / 3);
    std::vector<GifColorType> entries(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i) * 3;
        entries[static_cast<std::size_t>(i)] = {p.colours[at], p.colours[at + 1],
                                                p.colours[at + 2]};
    }
    // GifMakeMapObject returns null unless count is a power of two. giflib keeps its own copy of
    // the map, so this one is freed separately at the end.
    ColorMapObject* map = GifMakeMapObject(count, entries.data());
    EXPECT_EQ(EGifPutScreenDesc(gif, p.width, p.height, 8, 0, map), GIF_OK);
    EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, p.width, p.height, p.interlaced, nullptr), GIF_OK);
    Bytes row(static_cast<std::size_t>(p.width));
    for (int y = 0; y < p.height; ++y) {
        // The line goes through a scratch row because EGifPutLine takes a mutable pointer. giflib
        // writes lines in the order given, so for an interlaced picture only the flag changes and
        // p.pixels stays the stream order to compare with.
        std::copy_n(p.pixels.begin() + static_cast<std::ptrdiff_t>(y) * p.width, p.width,
                    row.begin());
        EXPECT_EQ(EGifPutLine(gif, row.data(), p.width), GIF_OK);
    }
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    GifFreeMapObject(map);
    return out;
}

// A fixed seed gives the same picture on each run. Random pixels seldom repeat in long strings, so
// large pictures with many colours keep filling the code table, bringing in 12-bit codes and
// clears. Pixel values stay below colours, which must be a power of two for giflib.
Picture noisePicture(int width, int height, int colours, unsigned seed) {
    Picture p;
    p.width = width;
    p.height = height;
    std::mt19937 rng(seed);
    p.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (auto& v : p.pixels) v = static_cast<std::uint8_t>(rng() % static_cast<unsigned>(colours));
    p.colours.resize(static_cast<std::size_t>(colours) * 3);
    for (auto& c : p.colours) c = static_cast<std::uint8_t>(rng());
    return p;
}

// Runs of eight equal pixels and similar rows make long strings, the opposite load from noise. At
// 320 by 200 the largest value is 39 + 39 = 78, so no pixel equals the filler.
Picture smoothPicture(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels.push_back(static_cast<std::uint8_t>((x / 8 + y / 5) % 256));
    for (int i = 0; i < 256; ++i)
        p.colours.insert(p.colours.end(),
                         {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2)});
    return p;
}

// A destination with guard bytes behind it.
struct Guarded {
    // The guard is declared right after the buffer, so a write running off the end of the buffer
    // lands in it and changes the filler.
    ScreenBuffer buffer;
    std::array<std::uint8_t, 8192> after;
    Guarded() {
        buffer.fill(kUntouched);
        after.fill(kUntouched);
    }
    bool guardUntouched() const {
        return std::all_of(after.begin(), after.end(),
                           [](std::uint8_t b) { return b == kUntouched; });
    }
};

// The first n bytes of the buffer, and that the rest is untouched.
Bytes decoded(const ScreenBuffer& b, std::size_t n) {
    // n must not exceed the buffer size. The check on the rest is an EXPECT, so the front is still
    // returned and compared when it fails.
    Bytes front(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_TRUE(std::all_of(b.begin() + static_cast<std::ptrdiff_t>(n), b.end(),
                            [](std::uint8_t v) { return v == kUntouched; }))
        << "pixels written past the first " << n;
    return front;
}

// Searches back from the end for the last byte that is not filler. Real pixels of 0xEE at the end
// are not counted, so for noise the result is a lower bound.
std::size_t writtenCount(const ScreenBuffer& b) {
    std::size_t n = b.size();
    while (n > 0 && b[n - 1] == kUntouched) --n;
    return n;
}

// Cuts 8-bit components to 6 bits by dropping the low two: 255 becomes 63 and 3 becomes 0. Entries
// the table does not cover are 0, as the loader is expected to leave them.
Palette expectedPalette(const Bytes& table) {
    Palette p{};
    for (std::size_t i = 0; i < table.size() && i < p.size(); ++i)
        p[i] = static_cast<std::uint8_t>(table[i] >> 2);
    return p;
}

// --- what the game's pictures need ---------------------------------------

TEST(LoadGif, PicturesFromAnotherEncoderDecodeToTheSamePixels) {
    struct Case {
        const char* name;
        Picture picture;
    };
    // The small pictures cover table sizes below 256 and rows that are not 320 wide; 37 by 23 is
    // 851 pixels, expected as one unbroken run in the buffer.
    std::vector<Case> cases = {
        {"full screen noise, 256 colours", noisePicture(320, 200, 256, 1)},
        {"full screen smooth", smoothPicture(320, 200)},
        {"16 colours", noisePicture(320, 200, 16, 2)},
        {"2 colours, odd size", noisePicture(37, 23, 2, 3)},
        {"4 colours, one row", noisePicture(301, 1, 4, 4)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = giflibEncode(c.picture);
        ScreenBuffer out;
        out.fill(kUntouched);
        Palette palette;
        // 0x77 is above 63, so it cannot be a loaded component. A 16-colour picture thus shows
        // that the 240 entries past its table are cleared too.
        palette.fill(0x77);
        std::int16_t w = 0, h = 0;
        ASSERT_EQ(loadGif(file, &out, &palette, &w, &h), 1);
        EXPECT_EQ(w, c.picture.width);
        EXPECT_EQ(h, c.picture.height);
        EXPECT_EQ(decoded(out, c.picture.pixels.size()), c.picture.pixels);
        EXPECT_EQ(palette, expectedPalette(c.picture.colours));
    }
}

TEST(LoadGif, Version89aLoadsLike87a) {
    Picture p = smoothPicture(320, 200);
    const Bytes old87 = giflibEncode(p);
    p.gif89 = true;
    const Bytes new89 = giflibEncode(p);
    // Confirms that giflib really wrote the other version; otherwise the test would compare two
    // identical files.
    ASSERT_EQ(std::string(new89.begin() + 3, new89.begin() + 6), "89a");
    ScreenBuffer a{}, b{};
    Palette pa{}, pb{};
    EXPECT_EQ(loadGif(old87, &a, &pa), 1);
    EXPECT_EQ(loadGif(new89, &b, &pb), 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(pa, pb);
}

TEST(LoadGif, PixelsGoInStreamOrderWhateverTheShape) {
    {
        SCOPED_TRACE("160 wide: two picture rows to a buffer row");
        // The 3200 pixels should fill exactly ten buffer rows, with picture row 1 in the right
        // half of buffer row 0. A loader that moved to a new buffer row after each picture row
        // would leave gaps of filler.
        const Picture p = noisePicture(160, 20, 16, 5);
        ScreenBuffer out;
        out.fill(kUntouched);
        ASSERT_EQ(loadGif(giflibEncode(p), &out, nullptr), 1);
        EXPECT_EQ(decoded(out, p.pixels.size()), p.pixels);
        EXPECT_EQ(out[320], p.pixels[320]) << "picture row 2 starts buffer row 1";
    }
    {
        SCOPED_TRACE("interlaced: rows kept in the order they are stored");
        Picture p = noisePicture(320, 40, 8, 6);
        p.interlaced = true;
        const Bytes file = giflibEncode(p);
        // 13 header bytes, 8 colours of 3 bytes, then the flags at offset 9 of the image
        // descriptor.
        ASSERT_EQ(file[13 + 24 + 9] & 0x40, 0x40) << "the interlace flag is set";
        ScreenBuffer out;
        out.fill(kUntouched);
        ASSERT_EQ(loadGif(file, &out, nullptr), 1);
        EXPECT_EQ(decoded(out, p.pixels.size()), p.pixels);
    }
}

TEST(LoadGif, ColourComponentsBecomeSixBitValues) {
    GifParts g = streamOf({4, 0, 5});
    g.globalTable.assign(768, 0);
    const Bytes first = {255, 3, 4, 128, 252, 0};
    std::copy(first.begin(), first.end(), g.globalTable.begin());
    Palette palette{};
    ASSERT_EQ(loadGif(gifFile(g), nullptr, &palette), 1);
    // Each value is shifted right by two, without rounding: 255 to 63, 3 to 0, 4 to 1, 128 to 32,
    // 252 to 63.
    const Bytes expected = {63, 0, 1, 32, 63, 0};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), palette.begin()));
}

// --- the decoder's rules, with exact code sequences (min code size 2:
// clear 4, end 5, first free code 6) --------------------------------------

TEST(LoadGif, DecodesExactCodeSequences) {
    struct Case {
        const char* name;
        std::vector<int> codes;
        Bytes pixels;
    };
    // In {4, 2, 3, 6, 8, 5}, 3 defines 6 as "2 3" and 6 defines 7 as "3 2". Code 8 is then the
    // slot being filled, so it is the old string "2 3" plus its own first pixel, "2 3 2", seven
    // pixels in all. The width also grows to 4 bits just before the 8.
    const std::vector<Case> cases = {
        {"clear then end writes nothing", {4, 5}, {}},
        {"plain roots", {4, 1, 2, 3, 0, 5}, {1, 2, 3, 0}},
        {"a stream without a leading clear", {1, 2, 5}, {1, 2}},
        {"the code equal to slot is the old string plus its first pixel", {4, 1, 6, 5}, {1, 1, 1}},
        {"the code equal to slot after a longer string", {4, 2, 3, 6, 8, 5}, {2, 3, 2, 3, 2, 3, 2}},
        {"a defined code", {4, 1, 2, 6, 5}, {1, 2, 1, 2}},
        {"repeated clears", {4, 1, 4, 4, 2, 6, 5}, {1, 2, 2, 2}},
        {"an undefined code right after a clear is pixel 0", {4, 7, 5}, {0}},
        {"a code beyond slot decodes like the code equal to slot", {4, 1, 7, 5}, {1, 1, 1}},
        {"the stream simply running out", {4, 1, 2, 3, 1}, {1, 2, 3, 1}},  // 16 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenBuffer out;
        out.fill(kUntouched);
        GifParts g = streamOf(c.codes);
        // Four codes at 3 bits and one at 4 fill two bytes exactly, so no padding can be taken for
        // a code. The terminator and trailer both go, or the decoder would find a block end, or
        // read 0x3B as a block length.
        if (c.codes.back() != 5) g.imageData.pop_back(), g.trailer = false;  // no terminator
        ASSERT_EQ(loadGif(gifFile(g), &out, nullptr), 1);
        EXPECT_EQ(decoded(out, c.pixels.size()), c.pixels);
    }
}

TEST(LoadGif, CodesGrowAWidthOnceTheLastCodeOfTheWidthIsDefined) {
    // Entries 6 and 7 fill the 3-bit codes, so the code after 3 is 4 bits.
    GifParts g;
    // The widths are written by hand, so a mistake in withWidths cannot hide one in the loader.
    // Code 6 is "1 2" and defines 8 as "3 1", which the next code uses.
    g.imageData = subBlocks(packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {6, 4}, {8, 4}, {5, 4}}));
    ScreenBuffer out;
    out.fill(kUntouched);
    ASSERT_EQ(loadGif(gifFile(g), &out, nullptr), 1);
    EXPECT_EQ(decoded(out, 7), (Bytes{1, 2, 3, 1, 2, 3, 1}));
}

TEST(LoadGif, AFullTableStaysAtTwelveBitsUntilTheNextClear) {
    // Clear, then 4091 zeros: the first adds nothing, the other 4090 define
    // codes 6..4095 (each "0 0"). Then the table is full: 4095 and 1 are
    // read at 12 bits and add nothing, and the clear starts again at 3 bits.
    std::vector<int> codes = {4};
    codes.insert(codes.end(), 4091, 0);
    codes.insert(codes.end(), {4095, 1, 4, 2, 3, 5});
    const auto widths = withWidths(2, codes);
    // Index 0 is the clear and 1 to 4091 are the zeros, so 4092 is the code 4095 and 4094 the
    // second clear. The clear itself is still 12 bits wide; the code after it is the first at 3.
    ASSERT_EQ(widths[4092].width, 12);
    ASSERT_EQ(widths[4094].width, 12);
    ASSERT_EQ(widths[4095].width, 3);
    GifParts g;
    g.imageData = subBlocks(packCodes(widths));
    ScreenBuffer out;
    out.fill(kUntouched);
    ASSERT_EQ(loadGif(gifFile(g), &out, nullptr), 1);
    // 4091 single zeros and the "0 0" of code 4095 make 4093 zeros, so the 1 lands at 4093 and the
    // two codes after the clear at 4094 and 4095.
    Bytes expected(4096, 0);
    expected[4093] = 1;
    expected[4094] = 2;
    expected[4095] = 3;
    EXPECT_EQ(decoded(out, expected.size()), expected);
}

TEST(LoadGif, CodesMaySpanSubBlocksOfAnySize) {
    const std::vector<int> codes = {4, 1, 2, 6, 3, 0, 8, 9, 5};
    ScreenBuffer whole;
    whole.fill(kUntouched);
    ASSERT_EQ(loadGif(gifFile(streamOf(codes)), &whole, nullptr), 1);
    // The codes take 32 bits, four bytes. The 2 occupies bits 6 to 8, so with one-byte blocks it
    // starts in one block and ends in the next.
    for (std::size_t blockSize : {1u, 2u, 3u}) {
        GifParts g;
        g.imageData = subBlocks(packCodes(withWidths(2, codes)), blockSize);
        ScreenBuffer out;
        out.fill(kUntouched);
        ASSERT_EQ(loadGif(gifFile(g), &out, nullptr), 1);
        EXPECT_EQ(out, whole) << "blocks of " << blockSize;
    }
    // 6 is "1 2", 8 is "1 2 3" and 9 is "3 0": with the four single pixels that makes 11. The last
    // pixel is 0, not filler, so the count is exact.
    EXPECT_EQ(writtenCount(whole), 11u);
}

// --- files beyond the game's own layout ----------------------------------

TEST(LoadGif, SkipsExtensionBlocksAndReadsSmallTablesAtTheirSize) {
    GifParts g = streamOf({4, 1, 2, 3, 5});
    g.version = "89a";
    g.globalTable = {255, 0, 0, 0, 255, 0, 0, 0, 255, 40, 40, 40};  // 4 entries
    // The comment has two data sub-blocks, so skipping has to follow the lengths up to the zero;
    // stopping after one would take the second length as the start of a new block.
    g.extensions = {
        {0x21, 0xF9, 4, 0x01, 10, 0, 3, 0},                             // graphic control
        {0x21, 0xFE, 5, 'h', 'e', 'l', 'l', 'o', 3, 'x', 'y', 'z', 0},  // comment, two sub-blocks
        {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0},
    };
    ScreenBuffer out;
    out.fill(kUntouched);
    Palette palette;
    palette.fill(0x55);
    std::int16_t w = 0;
    ASSERT_EQ(loadGif(gifFile(g), &out, &palette, &w), 1);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(decoded(out, 3), (Bytes{1, 2, 3}));
    EXPECT_EQ(palette, expectedPalette(g.globalTable)) << "entries past the table are 0";
}

TEST(LoadGif, ALocalTableIsThePicturesPalette) {
    const Bytes local = {8, 16, 24, 32, 40, 48};
    for (bool withGlobal : {true, false}) {
        SCOPED_TRACE(withGlobal ? "with a global table" : "with none");
        GifParts g = streamOf({4, 1, 0, 5});
        // The global colours differ from the local ones, so using the wrong table shows in the
        // palette. Both have two entries, and the rest of the palette must become 0 in either
        // case.
        g.globalTable = withGlobal ? Bytes{200, 200, 200, 100, 100, 100} : Bytes{};
        g.localTable = local;
        ScreenBuffer out;
        out.fill(kUntouched);
        Palette palette;
        palette.fill(0x55);
        ASSERT_EQ(loadGif(gifFile(g), &out, &palette), 1);
        EXPECT_EQ(palette, expectedPalette(local));
        EXPECT_EQ(decoded(out, 2), (Bytes{1, 0}));
    }
}

TEST(LoadGif, AFileWithoutAnyColourTableStillLoads) {
    GifParts g = streamOf({4, 3, 2, 5});
    g.globalTable.clear();
    ScreenBuffer out;
    out.fill(kUntouched);
    Palette palette;
    palette.fill(0x55);
    ASSERT_EQ(loadGif(gifFile(g), &out, &palette), 1);
    EXPECT_EQ(decoded(out, 2), (Bytes{3, 2}));
    // The palette is still written when the file has no table: every entry becomes 0 and the old
    // 0x55 does not stay.
    EXPECT_EQ(palette, Palette{});
}

// --- results and bad files ------------------------------------------------

TEST(LoadGif, WithoutADestinationOnlyPaletteAndSizeAreRead) {
    GifParts g = streamOf({});
    g.width = 320;
    g.height = 200;
    g.globalTable[0] = 252;
    Bytes file = gifFile(g);
    // The minimum code size and the image data are gone. With a destination a file cut at this
    // same place fails, as a later test shows; without one the loader has no need to read on.
    file.resize(13 + 768 + 10);  // ends right after the image descriptor
    Palette palette{};
    std::int16_t w = 0, h = 0;
    EXPECT_EQ(loadGif(file, nullptr, &palette, &w, &h), 1);
    EXPECT_EQ(palette[0], 63);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
}

TEST(LoadGif, AMinimumCodeSizeOutsideTwoToNineFailsAfterThePalette) {
    for (int size : {0, 1, 10, 12}) {
        SCOPED_TRACE(size);
        GifParts g = streamOf({4, 1, 5});
        // Only the size byte is wrong, and the palette is in place by the time its value is
        // refused: 100 >> 2 is 25. A file that ends before this byte fails earlier and keeps the
        // old palette.
        g.minimumCodeSize = size;
        g.globalTable[0] = 100;
        ScreenBuffer out;
        out.fill(kUntouched);
        Palette palette{};
        EXPECT_EQ(loadGif(gifFile(g), &out, &palette), 0);
        EXPECT_EQ(palette[0], 25) << "the palette is already replaced";
        EXPECT_EQ(writtenCount(out), 0u);
    }
    for (int size : {2, 9}) {
        // The clear and end codes depend on the size: 4 and 5 for 2, 512 and 513 for 9, where the
        // codes start at 10 bits.
        GifParts g = streamOf({1 << size, 3, (1 << size) + 1}, size);
        ScreenBuffer out;
        out.fill(kUntouched);
        EXPECT_EQ(loadGif(gifFile(g), &out, nullptr), 1);
        EXPECT_EQ(decoded(out, 1), Bytes{3});
    }
}

TEST(LoadGif, FilesThatAreNotPicturesChangeNothing) {
    const Bytes good = gifFile(streamOf({4, 1, 5}));
    Bytes notGif = good;
    notGif[0] = 'J';
    // The cuts fall inside or right behind each part the loader needs before decoding: 9 of the 13
    // header bytes, 400 within the table that ends at 781, 6 of the 10 descriptor bytes, and the
    // end of the descriptor.
    std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"two bytes", {'G', 'I'}},
        {"not GIF", notGif},
        {"cut in the screen descriptor", Bytes(good.begin(), good.begin() + 9)},
        {"cut in the colour table", Bytes(good.begin(), good.begin() + 400)},
        {"cut in the image descriptor", Bytes(good.begin(), good.begin() + 13 + 768 + 6)},
        {"cut before the code size", Bytes(good.begin(), good.begin() + 13 + 768 + 10)},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        ScreenBuffer out;
        out.fill(kUntouched);
        Palette palette;
        palette.fill(0x55);
        std::int16_t w = -1;
        EXPECT_EQ(loadGif(file, &out, &palette, &w), 0);
        EXPECT_EQ(writtenCount(out), 0u);
        EXPECT_TRUE(
            std::all_of(palette.begin(), palette.end(), [](std::uint8_t v) { return v == 0x55; }));
        EXPECT_EQ(w, -1);
    }
}

TEST(LoadGif, AStreamThatEndsEarlyKeepsThePixelsDecodedSoFar) {
    const Picture p = noisePicture(320, 200, 256, 7);
    const Bytes file = giflibEncode(p);
    // The first cut keeps the code size but no sub-block; the second adds a length and a single
    // data byte, less than one 9-bit code. Both still return 1, with no pixels. The other two stop
    // in the middle and shortly before the end.
    for (std::size_t cut : {std::size_t{13 + 768 + 11}, std::size_t{13 + 768 + 13}, file.size() / 2,
                            file.size() - 20}) {
        SCOPED_TRACE(cut);
        ScreenBuffer out;
        out.fill(kUntouched);
        ASSERT_EQ(loadGif(std::span(file).first(cut), &out, nullptr), 1);
        const std::size_t n = writtenCount(out);
        EXPECT_LT(n, p.pixels.size());
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n),
                               p.pixels.begin()));
    }
}

TEST(LoadGif, ThePicturesLargestSidesAreCountedWithoutOverflow) {
    GifParts g = streamOf({4, 1, 2, 3, 5});
    // 65535 squared is 4294836225, which does not fit a signed 32-bit int.
    g.width = g.height = 65535;
    ScreenBuffer out;
    out.fill(kUntouched);
    bool cutShort = false;
    ASSERT_EQ(loadGif(gifFile(g), &out, nullptr, nullptr, nullptr, &cutShort), 1);
    EXPECT_EQ(decoded(out, 3), (Bytes{1, 2, 3}));
    EXPECT_TRUE(cutShort);  // three pixels of the 64000 the screen holds
}

TEST(LoadGif, AZeroLengthBlockEndsTheStream) {
    // clear, 1, 2, 3 at 3 bits and 1 at 4 bits fill the first two bytes.
    const Bytes data = packCodes(withWidths(2, {4, 1, 2, 3, 1, 2, 3, 5}));
    GifParts g;
    // The first block holds the clear and the pixels 1, 2, 3, 1 exactly. The blocks after the zero
    // length are well formed, so a decoder that read on would add the pixels 2 and 3.
    g.imageData = {2, data[0], data[1], 0};
    const Bytes rest = subBlocks(Bytes(data.begin() + 2, data.end()));
    g.imageData.insert(g.imageData.end(), rest.begin(), rest.end());
    ScreenBuffer out;
    out.fill(kUntouched);
    ASSERT_EQ(loadGif(gifFile(g), &out, nullptr), 1);
    EXPECT_EQ(decoded(out, 4), (Bytes{1, 2, 3, 1}));
}

TEST(LoadGif, NeverWritesMoreThanTheBuffer) {
    // One row more than the screen: 64320 pixels for 64000 bytes. The extra 320 would land in the
    // guard, while the reported height is still the picture's own 201.
    const Picture p = noisePicture(320, 201, 256, 8);
    Guarded g;
    std::int16_t h = 0;
    ASSERT_EQ(loadGif(giflibEncode(p), &g.buffer, nullptr, nullptr, &h), 1);
    EXPECT_EQ(h, 201);
    EXPECT_TRUE(std::equal(g.buffer.begin(), g.buffer.end(), p.pixels.begin()));
    EXPECT_TRUE(g.guardUntouched());
}

TEST(LoadGif, CorruptPrefixChainsEndTheStream) {
    // 7 is beyond slot 6 and becomes the old code, so entry 7 gets prefix 7:
    // a chain that never reaches a pixel.
    ScreenBuffer out;
    out.fill(kUntouched);
    // 1 gives one pixel, 7 gives "1 1" and the next 1 gives one more and stores the looping entry.
    // The second 7 meets the loop, so decoding ends there with four pixels, and the 2 never
    // appears, yet the load returns 1.
    ASSERT_EQ(loadGif(gifFile(streamOf({4, 1, 7, 1, 7, 2, 5})), &out, nullptr), 1);
    EXPECT_EQ(decoded(out, 4), (Bytes{1, 1, 1, 1}));
}

TEST(LoadGif, DamagedFilesNeverWritePastTheBuffer) {
    const Bytes good = giflibEncode(noisePicture(320, 200, 256, 9));
    std::mt19937 rng(12345);
    for (int round = 0; round < 100; ++round) {
        Bytes file = good;
        // Damage starts at the first sub-block length, after the code size, so the headers stay
        // valid and each round must still return 1. The fixed seed makes a failing round
        // repeatable.
        const int flips = 1 + static_cast<int>(rng() % 20);
        for (int i = 0; i < flips; ++i)
            file[13 + 768 + 11 + rng() % (file.size() - 13 - 768 - 11)] =
                static_cast<std::uint8_t>(rng());
        Guarded g;
        const int result = loadGif(file, &g.buffer, nullptr);
        EXPECT_EQ(result, 1);
        ASSERT_TRUE(g.guardUntouched()) << "round " << round;
    }
}

struct MemoryRead {
    const Bytes* bytes;
    std::size_t at = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* to, int length) {
    auto* in = static_cast<MemoryRead*>(gif->UserData);
    // at never passes the size, so the subtraction cannot wrap. At the end of the data fewer bytes
    // than asked are copied, and giflib takes the short count as a failed read.
    const std::size_t n = std::min(static_cast<std::size_t>(length), in->bytes->size() - in->at);
    std::memcpy(to, in->bytes->data() + in->at, n);
    in->at += n;
    return static_cast<int>(n);
}

TEST(LoadGif, TheGamesPicturesDecodeAsAnotherDecoderSeesThem) {
    const GameDirectory files(ZARKON_GAME_DIR);
    for (int n = 3; n <= 10; ++n) {
        const std::string name = std::to_string(n) + ".zkn";
        SCOPED_TRACE(name);
        const auto bytes = files.readFile(name, kPictureFileLimit);
        ASSERT_TRUE(bytes) << name << " is missing: the build makes it (target game_data)";
        // Points into bytes, which has to outlive gif; at starts at 0 for each file.
        MemoryRead in{&*bytes};
        int error = 0;
        GifFileType* gif = DGifOpen(&in, readFromMemory, &error);
        ASSERT_NE(gif, nullptr);
        ASSERT_EQ(DGifSlurp(gif), GIF_OK);
        ASSERT_EQ(gif->ImageCount, 1);
        const SavedImage& image = gif->SavedImages[0];
        EXPECT_EQ(image.ImageDesc.Width, 320);
        EXPECT_EQ(image.ImageDesc.Height, 200);
        ASSERT_NE(gif->SColorMap, nullptr);
        Bytes colours;
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            colours.insert(colours.end(), {c.Red, c.Green, c.Blue});
        }
        // Copied, like the colours above, because DGifCloseFile frees the decoded image and the
        // colour map.
        const Bytes pixels(image.RasterBits, image.RasterBits + 320 * 200);
        DGifCloseFile(gif, &error);

        ScreenBuffer out{};
        Palette palette{};
        ASSERT_EQ(loadGif(files, name, &out, &palette), 1);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), pixels.begin()));
        EXPECT_EQ(palette, expectedPalette(colours));
    }
}

TEST(LoadGif, ByNameFromTheGameDirectory) {
    // Inside zarkon, testing means zarkon::testing, not the googletest namespace.
    testing::MemoryDirectory files;
    files.contents["3.zkn"] = gifFile(streamOf({4, 2, 5}));
    ScreenBuffer out;
    out.fill(kUntouched);
    Palette palette;
    palette.fill(0x55);
    // A name that is not found gives 0 and leaves the buffer and palette as they were, just as for
    // a file that is no picture.
    EXPECT_EQ(loadGif(files, "missing.zkn", &out, &palette), 0);
    EXPECT_EQ(writtenCount(out), 0u);
    EXPECT_EQ(palette[0], 0x55);
    EXPECT_EQ(loadGif(files, "3.zkn", &out, &palette), 1);
    EXPECT_EQ(decoded(out, 1), Bytes{2});
}

}  // namespace
}  // namespace zarkon

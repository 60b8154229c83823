#include "tools/asset_builder/gif_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "gfx/gif_loader.h"
#include "giflib_reader.h"
#include "tools/asset_builder/seeded_random.h"

namespace zarkon {
namespace {

std::vector<std::uint8_t> noise(std::size_t n, int alphabet, std::uint64_t seed) {
    SeededRandom random(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& p : v) p = static_cast<std::uint8_t>(random.below(alphabet));
    return v;
}

Picture testPicture(int width, int height, int alphabet, std::uint64_t seed) {
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels = noise(static_cast<std::size_t>(width) * height, alphabet, seed);
    for (int i = 0; i < 256; ++i)
        p.colours[i] = {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)};
    return p;
}

TEST(GifEncoder, WritesTheOneLayoutTheGameReads) {
    const Picture picture = testPicture(320, 200, 256, 1);
    const std::vector<std::uint8_t> gif = encodeGif(picture);

    ASSERT_GT(gif.size(), 13u + 768u + 11u);
    EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");
    const std::uint8_t screen[] = {0x40, 0x01, 0xC8, 0x00, 0xF7, 0x00, 0x00};
    EXPECT_TRUE(std::equal(std::begin(screen), std::end(screen), gif.begin() + 6));
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(gif[13 + 3 * i], picture.colours[i].r);
        EXPECT_EQ(gif[13 + 3 * i + 1], picture.colours[i].g);
        EXPECT_EQ(gif[13 + 3 * i + 2], picture.colours[i].b);
    }
    // The image descriptor follows the table at once: no extension blocks.
    const std::uint8_t descriptor[] = {0x2C, 0, 0, 0, 0, 0x40, 0x01, 0xC8, 0x00, 0x00, 8};
    EXPECT_TRUE(std::equal(std::begin(descriptor), std::end(descriptor), gif.begin() + 781));

    std::size_t at = 781 + sizeof descriptor;
    std::vector<std::uint8_t> codes;
    while (at < gif.size() && gif[at] != 0) {
        const std::size_t length = gif[at];
        ASSERT_LE(at + 1 + length, gif.size());
        codes.insert(codes.end(), gif.begin() + at + 1, gif.begin() + at + 1 + length);
        at += 1 + length;
    }
    ASSERT_EQ(at + 2, gif.size()) << "block terminator then trailer end the file";
    EXPECT_EQ(gif[at], 0);
    EXPECT_EQ(gif.back(), 0x3B);
    EXPECT_EQ(codes, lzwCompress(picture.pixels));
    // The stream opens with a clear code (256 in 9 bits).
    EXPECT_EQ(codes[0], 0x00);
    EXPECT_EQ(codes[1] & 1, 1);
}

TEST(GifEncoder, SubBlocksAreFullButTheLast) {
    const std::vector<std::uint8_t> gif = encodeGif(testPicture(320, 200, 256, 2));
    std::vector<int> lengths;
    for (std::size_t at = 792; gif[at] != 0; at += 1 + gif[at]) lengths.push_back(gif[at]);
    ASSERT_GT(lengths.size(), 2u);
    for (std::size_t i = 0; i + 1 < lengths.size(); ++i) EXPECT_EQ(lengths[i], 255);
    EXPECT_GE(lengths.back(), 1);
}

// A GIF file around a code stream: the builder's header and table, then one
// image of `width` x 1 whose data is the stream in sub-blocks.
std::vector<std::uint8_t> gifAround(const std::vector<std::uint8_t>& codes, std::size_t width) {
    // The header, screen descriptor and colour table of the builder's files.
    static const std::vector<std::uint8_t> head = [] {
        std::vector<std::uint8_t> file = encodeGif(testPicture(1, 1, 1, 0));
        file.resize(781);
        return file;
    }();
    std::vector<std::uint8_t> gif = head;
    const std::uint8_t descriptor[] = {0x2C,
                                       0,
                                       0,
                                       0,
                                       0,
                                       std::uint8_t(width & 0xFF),
                                       std::uint8_t(width >> 8),
                                       1,
                                       0,
                                       0x00,
                                       kLzwMinimumCodeSize};
    gif.insert(gif.end(), std::begin(descriptor), std::end(descriptor));
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
        gif.push_back(static_cast<std::uint8_t>(n));
        gif.insert(gif.end(), codes.begin() + at, codes.begin() + at + n);
    }
    gif.push_back(0);
    gif.push_back(0x3B);
    return gif;
}

// What the game's loader makes of a file, into a screen filled with `guard`
// beforehand.
ScreenBuffer loadedOver(const std::vector<std::uint8_t>& gif, std::uint8_t guard, int& result) {
    ScreenBuffer screen;
    screen.fill(guard);
    result = loadGif(gif, &screen, nullptr);
    return screen;
}

// Lengths around every width change and the table filling: the end code must
// come in the width the decoder expects, whatever the last code was. The
// game's loader reads each stream into two screens filled with different
// guards, so that every pixel it writes and every one it leaves is seen;
// giflib reads the same file as a second, independent decoder.
TEST(GifEncoder, TheGamesLoaderReadsEveryStreamBack) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> pixels;
    };
    std::vector<Case> cases = {
        {"no pixels", {}},
        {"one pixel", {7}},
        {"a long run of one colour", std::vector<std::uint8_t>(64000, 3)},
        {"full-screen noise (many table fills)", noise(64000, 256, 3)},
        {"two colours", noise(64000, 2, 4)},
        {"sixteen colours", noise(64000, 16, 5)},
    };
    // In noise of 256 colours nearly every code stands for one or two
    // pixels, so these lengths end the stream on every side of the widths'
    // changes at 512, 1024, 2048 and of the table filling at 4096.
    const std::vector<std::uint8_t> field = noise(6000, 256, 6);
    for (const auto& [from, to] :
         {std::pair{245, 275}, {495, 530}, {1000, 1080}, {1980, 2260}, {3900, 5200}}) {
        for (int n = from; n <= to; ++n)
            cases.push_back({"noise prefix", {field.begin(), field.begin() + n}});
    }
    for (const Case& c : cases) {
        const std::size_t n = c.pixels.size();
        const auto gif = gifAround(lzwCompress(c.pixels), n);
        int overZeros = 0, overOnes = 0;
        const ScreenBuffer low = loadedOver(gif, 0x00, overZeros);
        const ScreenBuffer high = loadedOver(gif, 0xFF, overOnes);
        ASSERT_EQ(overZeros, 1) << c.what << ", " << n << " pixels";
        ASSERT_EQ(overOnes, 1) << c.what << ", " << n << " pixels";
        // The picture in both screens, and each guard whole after it: exactly
        // n pixels were written.
        static const ScreenBuffer zeros = [] {
            ScreenBuffer b;
            b.fill(0x00);
            return b;
        }();
        static const ScreenBuffer ones = [] {
            ScreenBuffer b;
            b.fill(0xFF);
            return b;
        }();
        auto same = [](const std::uint8_t* a, const std::uint8_t* b, std::size_t length) {
            return length == 0 || std::memcmp(a, b, length) == 0;
        };
        const bool exact = same(low.data(), c.pixels.data(), n) &&
                           same(high.data(), c.pixels.data(), n) &&
                           same(low.data() + n, zeros.data(), low.size() - n) &&
                           same(high.data() + n, ones.data(), high.size() - n);
        if (!exact) {
            std::size_t written = 0;
            while (written < low.size() && low[written] == high[written]) ++written;
            std::size_t right = 0;
            while (right < std::min(written, n) && low[right] == c.pixels[right]) ++right;
            FAIL() << c.what << ", " << n << " pixels: " << written << " written, the first "
                   << right << " right";
        }
        if (n == 0) continue;  // giflib has no picture of no pixels
        const testing::GiflibImage image = testing::decodeWithGiflib(gif);
        ASSERT_TRUE(image.ok) << c.what << ", " << n << " pixels";
        ASSERT_EQ(image.pixels, c.pixels) << c.what << ", " << n << " pixels";
    }
}

TEST(GifEncoder, GiflibReadsWhatItWrites) {
    struct Case {
        int width, height, alphabet;
    };
    const Case cases[] = {{320, 200, 256}, {320, 200, 3}, {1, 1, 256},
                          {1, 511, 256},   {1, 512, 256}, {1, 513, 256},
                          {17, 301, 256},  {64, 64, 64},  {300, 10, 256}};
    std::uint64_t seed = 10;
    for (const Case& c : cases) {
        const Picture picture = testPicture(c.width, c.height, c.alphabet, ++seed);
        const testing::GiflibImage image = testing::decodeWithGiflib(encodeGif(picture));
        ASSERT_TRUE(image.ok) << c.width << "x" << c.height;
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.pixels, picture.pixels) << c.width << "x" << c.height;
        EXPECT_EQ(image.colourCount, 256);
        EXPECT_EQ(image.extensionBlocks, 0);
        EXPECT_FALSE(image.interlaced);
        EXPECT_FALSE(image.localTable);
    }
}

TEST(GifEncoder, RefusesPixelsThatDoNotMatchTheSize) {
    Picture picture = testPicture(320, 200, 4, 1);
    picture.pixels.pop_back();
    EXPECT_THROW(encodeGif(picture), std::invalid_argument);
}

}  // namespace
}  // namespace zarkon

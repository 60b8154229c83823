#include "tools/asset_builder/gif_encoder.h"

#include <gtest/gtest.h>

#include "giflib_reader.h"
#include "lzw_reference_decoder.h"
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
    for (int i = 0; i < 256; ++i) p.colours[i] = {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)};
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

// Lengths around every width change and the table filling: the end code must
// come in the width the decoder expects, whatever the last code was.
TEST(GifEncoder, TheGamesDecoderReadsEveryStreamBack) {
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
    for (const auto [from, to] : {std::pair{245, 275}, {495, 530}, {1000, 1080}, {1980, 2260}, {3900, 5200}}) {
        for (int n = from; n <= to; ++n) cases.push_back({"noise prefix", {field.begin(), field.begin() + n}});
    }
    for (const Case& c : cases) {
        const auto decoded = testing::decodeLikeTheGame(lzwCompress(c.pixels), kLzwMinimumCodeSize);
        ASSERT_TRUE(decoded.has_value()) << c.what << ", " << c.pixels.size() << " pixels";
        ASSERT_EQ(*decoded, c.pixels) << c.what << ", " << c.pixels.size() << " pixels";
    }
}

TEST(GifEncoder, GiflibReadsWhatItWrites) {
    struct Case {
        int width, height, alphabet;
    };
    const Case cases[] = {{320, 200, 256}, {320, 200, 3}, {1, 1, 256}, {1, 511, 256}, {1, 512, 256},
                          {1, 513, 256},   {17, 301, 256}, {64, 64, 64}, {300, 10, 256}};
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

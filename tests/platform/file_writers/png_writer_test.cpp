/*
 * Writes small pictures through the PNG writers into a scratch directory and reads them back with
 * libpng. readPng turns an RGB or palette file into packed RGB bytes, so both kinds are compared
 * as plain colours. The palette writer is also held against its in-memory counterpart, byte for
 * byte. The remaining tests hand over short palettes, null data, a zero width and unwritable
 * paths, and expect a refusal that leaves no new file behind.
 */
#include "platform/file_writers/png_writer.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace zarkon {
namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Decodes with libpng's own reader, independent of how the file was written.
std::optional<Picture> readPng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    // Until it is overwritten below, format describes the file itself. It must be tested first,
    // since libpng would convert a grey or alpha picture to RGB without complaint. A palette file
    // carries the colour flag and passes.
    if ((image.format & PNG_FORMAT_FLAG_COLOR) == 0 ||
        (image.format & PNG_FORMAT_FLAG_ALPHA) != 0) {
        png_image_free(&image);
        return std::nullopt;  // not the RGB picture that was written
    }
    image.format = PNG_FORMAT_RGB;
    Picture p{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    // The size macro works from format, so it comes after the switch to RGB: 320 x 200 gives
    // 192000 bytes.
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return std::nullopt;
    return p;
}

class PngWriterTest : public ::testing::Test {
protected:
    testing::ScratchDirectory scratch{"png-writer"};
    // Initialised from scratch, so it must stay declared after it.
    fs::path dir = scratch.path();
};

TEST_F(PngWriterTest, RoundTripsThroughLibpng) {
    const int w = 320, h = 200;
    std::vector<std::uint8_t> rgb(w * h * 3);
    // i / 960 is the row number, a row being 320 * 3 bytes. Byte 960, the first of row 1, is 6721
    // % 256 = 65.
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<std::uint8_t>(i * 7 + i / 960);
    std::string error;
    ASSERT_TRUE(writePng(dir / "a.png", rgb.data(), w, h, error)) << error;
    auto back = readPng(dir / "a.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, w);
    EXPECT_EQ(back->height, h);
    EXPECT_EQ(back->rgb, rgb);
}

TEST_F(PngWriterTest, OddSizesRoundTripToo) {
    // One pixel a row makes rows of 3 bytes, so padding rows to an even or four-byte length would
    // show up here.
    std::vector<std::uint8_t> rgb = {1, 2, 3, 250, 251, 252, 9, 8, 7};
    std::string error;
    ASSERT_TRUE(writePng(dir / "b.png", rgb.data(), 1, 3, error)) << error;
    auto back = readPng(dir / "b.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 1);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->rgb, rgb);
}

// A screenshot is video memory and the DAC: a palette file whose pixels read
// back as the colours they index, two entries of one colour included.
TEST_F(PngWriterTest, IndexedPicturesReadBackAsTheColoursTheyIndex) {
    const int w = 320, h = 200;
    std::vector<std::uint8_t> pixels(w * h);
    // The first row alone runs through every index from 0 to 199, and none goes higher. That is
    // why at most 200 palette entries are expected in the file.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>((i * 13 + i / 320) % 200);
    std::vector<std::uint8_t> palette(256 * 3);
    // Entry k starts with 111 * k % 256, which differs for all 256 entries, so a wrong index gives
    // a wrong colour. Only entries 7 and 8 are then made equal.
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<std::uint8_t>(i * 37 % 256);
    palette[7 * 3] = palette[8 * 3], palette[7 * 3 + 1] = palette[8 * 3 + 1],
                palette[7 * 3 + 2] = palette[8 * 3 + 2];
    std::string error;
    ASSERT_TRUE(writeIndexedPng(dir / "i.png", pixels.data(), palette.data(), 256, w, h, error))
        << error;

    // The header is looked at directly because readPng asks for RGB and would hide whether the
    // file has a palette.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / "i.png").c_str()));
    EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0u) << "written as RGB, not as a palette";
    EXPECT_LE(image.colormap_entries, 200u) << "colours past the highest index kept";
    png_image_free(&image);

    auto back = readPng(dir / "i.png");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->rgb.size(), pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(back->rgb[i * 3 + c], palette[pixels[i] * 3 + c]) << "pixel " << i;

    // In memory, the same bytes as the file.
    const auto bytes = encodePngIndexed(pixels.data(), palette.data(), 256, w, h, error);
    std::ifstream file(dir / "i.png", std::ios::binary);
    const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(bytes, written);
}

TEST_F(PngWriterTest, IndexedPicturesNeedTheirWholePalette) {
    const std::vector<std::uint8_t> pixels = {0, 1, 2, 3};
    const std::vector<std::uint8_t> palette(3 * 3, 0x40);
    std::string error;
    // Three entries cover indices 0 to 2, so the last pixel, 3, has no colour, and the message
    // must name it.
    EXPECT_FALSE(writeIndexedPng(dir / "p.png", pixels.data(), palette.data(), 3, 2, 2, error));
    EXPECT_NE(error.find("colour 3"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir / "p.png"));
    EXPECT_FALSE(writeIndexedPng(dir / "p.png", pixels.data(), nullptr, 4, 2, 2, error));
    // A PNG palette holds 1 to 256 entries. The encoder reports a count outside that range by
    // returning no bytes.
    EXPECT_TRUE(encodePngIndexed(pixels.data(), palette.data(), 0, 2, 2, error).empty());
    EXPECT_TRUE(encodePngIndexed(pixels.data(), palette.data(), 257, 2, 2, error).empty());
}

TEST_F(PngWriterTest, FailureNamesTheFileAndLeavesNothing) {
    std::vector<std::uint8_t> rgb(3 * 4, 0);
    std::string error;
    fs::path missing = dir / "no" / "such" / "x.png";
    EXPECT_FALSE(writePng(missing, rgb.data(), 2, 2, error));
    EXPECT_NE(error.find(missing.string()), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(missing));

    // Without this the check for a message below would pass on the text of the previous failure.
    error.clear();
    EXPECT_FALSE(writePng(dir / "c.png", nullptr, 2, 2, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(writePng(dir / "c.png", rgb.data(), 0, 2, error));
    EXPECT_FALSE(fs::exists(dir / "c.png"));
}

TEST_F(PngWriterTest, FullDiskIsReported) {
    ASSERT_TRUE(fs::exists("/dev/full")) << "every Linux system has /dev/full";
    // /dev/full takes the open and fails every write; being a device, it
    // must survive the clean-up of the failed file.
    std::vector<std::uint8_t> rgb(320 * 200 * 3, 0x5A);
    std::string error;
    EXPECT_FALSE(writePng("/dev/full", rgb.data(), 320, 200, error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists("/dev/full"));
}

}  // namespace
}  // namespace zarkon

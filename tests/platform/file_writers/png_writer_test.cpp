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
    if ((image.format & PNG_FORMAT_FLAG_COLOR) == 0 ||
        (image.format & PNG_FORMAT_FLAG_ALPHA) != 0) {
        png_image_free(&image);
        return std::nullopt;  // not the RGB picture that was written
    }
    image.format = PNG_FORMAT_RGB;
    Picture p{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return std::nullopt;
    return p;
}

class PngWriterTest : public ::testing::Test {
protected:
    testing::ScratchDirectory scratch{"png-writer"};
    fs::path dir = scratch.path();
};

TEST_F(PngWriterTest, RoundTripsThroughLibpng) {
    const int w = 320, h = 200;
    std::vector<std::uint8_t> rgb(w * h * 3);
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
    std::vector<std::uint8_t> rgb = {1, 2, 3, 250, 251, 252, 9, 8, 7};
    std::string error;
    ASSERT_TRUE(writePng(dir / "b.png", rgb.data(), 1, 3, error)) << error;
    auto back = readPng(dir / "b.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 1);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->rgb, rgb);
}

TEST_F(PngWriterTest, FailureNamesTheFileAndLeavesNothing) {
    std::vector<std::uint8_t> rgb(3 * 4, 0);
    std::string error;
    fs::path missing = dir / "no" / "such" / "x.png";
    EXPECT_FALSE(writePng(missing, rgb.data(), 2, 2, error));
    EXPECT_NE(error.find(missing.string()), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(missing));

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

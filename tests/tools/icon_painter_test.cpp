/*
 * Decodes the built icon PNGs with libpng and checks their names, sizes, corner transparency and
 * ship pixels, and that painting the same art twice encodes to equal bytes. The first two tests
 * walk the icons of builtAssets() in step with kIconSizes, so icon i has to be the one of size
 * kIconSizes[i]. The last test paints its own icons from the pictures and sprites of the same
 * assets.
 */
#include "tools/asset_builder/icon_painter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "built_assets.h"

namespace zarkon {
namespace {

using testing::builtAssets;

struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    // Points at the first of the pixel's four bytes, so [3] is its alpha; x and y must lie inside
    // the image. At width 16, (2, 1) gives byte (1 * 16 + 2) * 4 = 72.
    const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

std::optional<Decoded> decode(const std::vector<std::uint8_t>& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return std::nullopt;
    // libpng converts whatever the file stores to this format. It has to be set before
    // PNG_IMAGE_SIZE, which works out the buffer size from it.
    image.format = PNG_FORMAT_RGBA;
    Decoded out{int(image.width), int(image.height),
                std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    // A row stride of 0 means rows without padding, as at() expects.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) return std::nullopt;
    return out;
}

TEST(Icons, OneForEachSizeInTheBuildsGameDirectory) {
    const auto& icons = builtAssets().icons;
    // Stops the test on a mismatch, since the loop uses the icon's position as an index into
    // kIconSizes.
    ASSERT_EQ(icons.size(), std::size(kIconSizes));
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const int size = kIconSizes[i];
        SCOPED_TRACE(size);
        EXPECT_EQ(icons[i].name, "icon-" + std::to_string(size) + ".png");
        std::ifstream in(std::filesystem::path(ZARKON_GAME_DIR) / icons[i].name, std::ios::binary);
        ASSERT_TRUE(in);
        const std::vector<std::uint8_t> onDisk{std::istreambuf_iterator<char>(in), {}};
        EXPECT_TRUE(onDisk == icons[i].bytes);

        const auto image = decode(icons[i].bytes);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, size);
        EXPECT_EQ(image->height, size);
        // Rounded corners: (nearly) clear at the corner, solid in the middle of each edge.
        EXPECT_LT(image->at(0, 0)[3], 32);
        EXPECT_LT(image->at(size - 1, size - 1)[3], 32);
        EXPECT_EQ(image->at(size / 2, 0)[3], 255);
        EXPECT_EQ(image->at(0, size / 2)[3], 255);
    }
}

TEST(Icons, ShowTheShipInWholePixelsOfItsOwnColours) {
    const BuiltAssets& a = builtAssets();
    const auto& ship = a.sprites.shipImages[1];
    const Rgb hull = a.fixedColours.colour[5];
    const auto hullPixels = std::count(ship.begin(), ship.end(), 5);
    // With no hull pixels the minimum at the end would be 0 and the test would pass on any icon.
    ASSERT_GT(hullPixels, 0);
    for (std::size_t i = 0; i < a.icons.size(); ++i) {
        const int size = kIconSizes[i];
        SCOPED_TRACE(size);
        // Icon pixels per sprite pixel: the 9-pixel ship gets at most 60% of the side, rounded
        // down, but at least 1. Size 256 gives 153.6 / 9 = 17.07, so 17; size 16 gives 1.07, so 1.
        const int scale = std::max(1, int(size * 0.6 / 9));
        const auto image = decode(a.icons[i].bytes);
        ASSERT_TRUE(image.has_value());
        long found = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::uint8_t* p = image->at(x, y);
                if (p[0] == hull.r && p[1] == hull.g && p[2] == hull.b) ++found;
            }
        // Each hull pixel becomes a block of scale by scale. More matches are allowed, because
        // other parts of the icon may have the same colour.
        EXPECT_GE(found, hullPixels * scale * scale);
    }
}

TEST(Icons, TheSameArtGivesTheSameBytes) {
    const BuiltAssets& a = builtAssets();
    const Picture& sky = a.pictures[3].second;
    for (const int size : {16, 256})
        EXPECT_TRUE(encodeIconPng(paintIcon(sky, a.sprites, a.fixedColours, size)) ==
                    encodeIconPng(paintIcon(sky, a.sprites, a.fixedColours, size)));
}

}  // namespace
}  // namespace zarkon

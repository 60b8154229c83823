#include "platform/host_common/display.h"

#include <gtest/gtest.h>

#include <vector>

namespace zarkon {
namespace {

TEST(DisplayToRgb, EachPixelShowsItsDacEntryWidenedToEightBits) {
    std::vector<std::uint8_t> video(64000, 0);
    std::vector<std::uint8_t> dac(768, 0);
    auto setEntry = [&](int i, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        dac[i * 3] = r;
        dac[i * 3 + 1] = g;
        dac[i * 3 + 2] = b;
    };
    setEntry(0, 0, 0, 0);
    setEntry(7, 63, 32, 1);
    setEntry(255, 16, 48, 63);
    setEntry(9, 0x40 | 5, 0xFF, 0x80);  // bits above the DAC's six are not shown
    video[1] = 7;
    video[63999] = 255;
    video[320] = 9;

    auto rgb = displayToRgb(video.data(), dac.data());
    ASSERT_EQ(rgb.size(), 64000u * 3);
    auto px = [&](int i) {
        return std::vector<std::uint8_t>(rgb.begin() + i * 3, rgb.begin() + i * 3 + 3);
    };
    EXPECT_EQ(px(0), (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(px(1), (std::vector<std::uint8_t>{255, 130, 4}));
    EXPECT_EQ(px(63999), (std::vector<std::uint8_t>{65, 195, 255}));
    EXPECT_EQ(px(320), (std::vector<std::uint8_t>{20, 255, 0}));
}

TEST(DisplayToRgba, IsTheRgbPictureWithEveryPixelOpaque) {
    std::vector<std::uint8_t> video(64000);
    std::vector<std::uint8_t> dac(768);
    for (std::size_t i = 0; i < video.size(); ++i) video[i] = static_cast<std::uint8_t>(i * 7);
    for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<std::uint8_t>(i * 13);
    const auto rgb = displayToRgb(video.data(), dac.data());
    std::vector<std::uint8_t> rgba(64000 * 4 + 1, 0x5A);  // one guard byte past the end
    displayToRgba(video.data(), dac.data(), rgba.data());
    for (std::size_t p = 0; p < 64000; ++p) {
        ASSERT_EQ(rgba[p * 4], rgb[p * 3]) << p;
        ASSERT_EQ(rgba[p * 4 + 1], rgb[p * 3 + 1]) << p;
        ASSERT_EQ(rgba[p * 4 + 2], rgb[p * 3 + 2]) << p;
        ASSERT_EQ(rgba[p * 4 + 3], 0xFF) << p;
    }
    EXPECT_EQ(rgba.back(), 0x5A);
}

TEST(ShownFrame, KnowsTheFrameOnTheScreenUntilAByteChangesOrItIsForgotten) {
    std::vector<std::uint8_t> video(64000, 3);
    std::vector<std::uint8_t> dac(768, 9);
    ShownFrame shown;
    EXPECT_FALSE(shown.same(video.data(), dac.data())) << "nothing is shown yet";
    shown.take(video.data(), dac.data());
    EXPECT_TRUE(shown.same(video.data(), dac.data()));
    video[63999] = 4;
    EXPECT_FALSE(shown.same(video.data(), dac.data())) << "the last pixel";
    video[63999] = 3;
    dac[767] = 10;
    EXPECT_FALSE(shown.same(video.data(), dac.data())) << "the last DAC byte";
    dac[767] = 9;
    shown.forget();
    EXPECT_FALSE(shown.same(video.data(), dac.data())) << "forgotten";
}

}  // namespace
}  // namespace zarkon

/*
 * Checks the steps between the game's picture, one byte a pixel with a table of six-bit colours,
 * and what a window or an image file is given. displayToRgb() and displayToRgba() look the colours
 * up, and the overlay functions compose text into a copy that goes through the same lookup.
 * ShownFrame and DisplayChange compare two frames, to tell whether anything changed and where. The
 * tests of the overlays read their result through displayToRgb(), so they depend on its being
 * right.
 */
#include "platform/host_common/display.h"
#include "platform/host_common/overlay_picture.h"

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
    // Six bits widen to eight as v << 2 | v >> 4, which takes 63 to 255 and 1 to 4. In the next
    // entry 48 becomes 192 + 3 = 195; scaling by 255 / 63 would round to 194.
    setEntry(7, 63, 32, 1);
    setEntry(255, 16, 48, 63);
    setEntry(9, 0x40 | 5, 0xFF, 0x80);  // bits above the DAC's six are not shown
    // The second pixel, the last one and the first of the second row; the rest stay at entry 0.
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
    // Steps of 7 and 13 wrap around at 256 and pass through all byte values, so each colour is
    // used and many DAC bytes have bits above the lower six.
    for (std::size_t i = 0; i < video.size(); ++i) video[i] = static_cast<std::uint8_t>(i * 7);
    for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<std::uint8_t>(i * 13);
    const auto rgb = displayToRgb(video.data(), dac.data());
    // displayToRgba() writes into the caller's buffer, which has to hold 256000 bytes. The extra
    // byte must still be 0x5A afterwards.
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
    // The frame is copied, not just pointed to: the change to the same array below is noticed.
    shown.take(video.data(), dac.data());
    EXPECT_TRUE(shown.same(video.data(), dac.data()));
    video[63999] = 4;
    EXPECT_FALSE(shown.same(video.data(), dac.data())) << "the last pixel";
    // Put back before the DAC is changed, so that each mismatch has one cause.
    video[63999] = 3;
    dac[767] = 10;
    EXPECT_FALSE(shown.same(video.data(), dac.data())) << "the last DAC byte";
    dac[767] = 9;
    // The bytes match again at this point, so only the forgetting can make the comparison fail.
    shown.forget();
    EXPECT_FALSE(shown.same(video.data(), dac.data())) << "forgotten";
}

}  // namespace
}  // namespace zarkon

namespace zarkon {
namespace {

// What the back ends draw over the game's picture goes into a copy: the
// game's video memory and DAC stay as they were, even when the picture uses
// every one of the 256 colours.
TEST(OverlayPicture, PausedIsTheGamesPictureDimmedUnderAWordOfItsOwn) {
    VideoMemory video{};
    DacTable dac{};
    for (std::size_t i = 0; i < video.size(); ++i) video[i] = static_cast<std::uint8_t>(i % 256);
    // All colours start out as full white. A background left undimmed would count as white below
    // and break the upper bound for the word.
    for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = 63;
    const VideoMemory videoBefore = video;
    const DacTable dacBefore = dac;
    VideoMemory shown{};
    DacTable shownDac{};
    composePausedPicture(video.data(), dac.data(), "PAUSED", shown, shownDac);
    EXPECT_EQ(video, videoBefore);
    EXPECT_EQ(dac, dacBefore);
    const auto rgb = displayToRgb(shown.data(), shownDac.data());
    int white = 0, dim = 0;
    for (std::size_t p = 0; p < kDisplayPixels; ++p) {
        const std::uint8_t r = rgb[p * 3];
        if (r == 255) ++white;
        if (r > 0 && r <= 90) ++dim;
    }
    // The word: 6 letters of 5x7 dots, 4x4 pixels a dot, about half of them lit.
    EXPECT_GT(white, 1500);
    // All the dots of six letters would cover 3360 pixels, and no letter fills its whole cell.
    EXPECT_LT(white, 6 * 35 * 16);
    // At least nine tenths of the screen, 57600 pixels, must be dimmed but not black.
    EXPECT_GT(dim, static_cast<int>(kDisplayPixels) * 9 / 10);
    // In the middle row of the screen, and nowhere near the top.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < kDisplayWidth; ++x)
            ASSERT_NE(rgb[(static_cast<std::size_t>(y) * kDisplayWidth + x) * 3], 255)
                << x << "," << y;
}

TEST(OverlayPicture, ACaptionSitsInADarkBoxAtTheBottom) {
    VideoMemory video{};
    video.fill(7);
    DacTable dac{};
    for (int c = 0; c < 3; ++c) dac[7 * 3 + c] = 40;
    VideoMemory shown{};
    DacTable shownDac{};
    composeCaption(video.data(), dac.data(), "< C >", shown, shownDac);
    const auto rgb = displayToRgb(shown.data(), shownDac.data());
    auto at = [&](int x, int y) {
        return rgb[(static_cast<std::size_t>(y) * kDisplayWidth + x) * 3];
    };
    EXPECT_EQ(at(10, 10), dacTo8Bits(40));          // the picture as it was
    // The text is 58 pixels wide, so a word centred on the screen would reach 29 to the left of
    // the middle. This point lies just beside it, where the box shows without a letter.
    EXPECT_EQ(at(kDisplayWidth / 2 - 30, 197), 0);  // the box
    int white = 0;
    for (int y = 180; y < kDisplayHeight; ++y)
        for (int x = 0; x < kDisplayWidth; ++x) white += at(x, y) == 255;
    EXPECT_GT(white, 40);
    // Five characters in steps of six dots, less the gap after the last, make 29 dots of 2 pixels
    // each.
    EXPECT_EQ(overlayTextWidth("< C >", 2), (5 * 6 - 1) * 2);
}

// The changed spots of a frame in play as a few boxes: every changed pixel
// in one of them, few pixels that did not change, never more boxes than the
// back ends take.
TEST(DisplayChange, BoxesHoldEveryChangedSpanAndLittleElse) {
    struct Case {
        const char* what;
        std::vector<std::array<int, 4>> spots;  // x, y, w, h of changed pixels
        std::size_t mostBoxes;
    };
    std::vector<std::array<int, 4>> scattered;
    // Gives 100 short spans with an unchanged row between them, at shifting x positions up to 304
    // at most, so they stay on the screen. They do not line up, which forces spans to share boxes
    // when the limit is reached.
    for (int y = 0; y < kDisplayHeight; y += 2) scattered.push_back({(y * 37) % 300, y, 5, 1});
    const Case cases[] = {
        {"one sprite", {{150, 90, 14, 14}}, 1},
        {"ship, rocks and score",
         {{2, 0, 60, 8},
          {10, 40, 16, 16},
          {290, 40, 20, 20},
          {100, 180, 30, 12},
          {150, 95, 14, 14}},
         5},
        {"a span on every other row", scattered, kMostChangeBoxes},
        {"the whole screen", {{0, 0, kDisplayWidth, kDisplayHeight}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VideoMemory before{}, after{};
        long changed = 0;
        // The spots of a case do not overlap, so counting each pixel as it is set gives the number
        // of changed pixels.
        for (const auto& s : c.spots)
            for (int y = s[1]; y < s[1] + s[3]; ++y)
                for (int x = s[0]; x < s[0] + s[2]; ++x, ++changed) after[y * 320 + x] = 9;
        const DisplayChange change = DisplayChange::between(before.data(), after.data());
        const std::vector<DisplayRect> boxes = change.boxes();
        EXPECT_LE(boxes.size(), c.mostBoxes);
        long area = 0;
        for (const DisplayRect& b : boxes) area += static_cast<long>(b.w) * b.h;
        for (int y = 0; y < kDisplayHeight; ++y)
            for (int x = 0; x < kDisplayWidth; ++x) {
                // Unchanged pixels may lie inside a box; only the total area below limits how
                // many.
                if (after[y * 320 + x] == before[y * 320 + x]) continue;
                int in = 0;
                for (const DisplayRect& b : boxes) {
                    if (x < b.x || y < b.y || x >= b.x + b.w || y >= b.y + b.h) continue;
                    ++in;
                    // Cutting the change down to a box must keep this pixel, both in the flag of
                    // its row and in one of the runs, whose x1 is the last changed pixel and not
                    // one past it.
                    const DisplayChange part = change.within(b);
                    bool inRun = false;
                    for (const DisplayChange::Run& r : part.runs)
                        inRun = inRun || (r.y == y && r.x0 <= x && x <= r.x1);
                    EXPECT_TRUE(part.rows[y] && inRun) << x << "," << y;
                }
                // Boxes may overlap, so being in more than one is allowed.
                ASSERT_GE(in, 1) << x << "," << y << " changed and is in no box";
            }
        // Applies where separate boxes should pay off. The ship case changes 1692 pixels, so its
        // boxes must stay under 3384, while one box over the full height would take 308 x 200 =
        // 61600. The scattered case is left out because its limit is the general one.
        if (c.spots.size() > 1 && c.mostBoxes < kMostChangeBoxes)
            EXPECT_LT(area, changed * 2) << "one box around it all would be "
                                         << (change.x1 - change.x0 + 1) * kDisplayHeight;
    }
    EXPECT_TRUE(DisplayChange{}.boxes().empty());
}

}  // namespace
}  // namespace zarkon

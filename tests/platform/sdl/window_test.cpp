// How the window shows the display, plays the speaker, reads the stick and
// names its screenshots: the parts that need no window to check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/pc.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_joystick.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/surface_scaler.h"
#include "tests/platform/sdl/sharp_reference.h"
#include "tests/support/scratch_directory.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;

TEST(FitDisplay, KeepsFourByThreeCentredInAnyOutput) {
    struct Case {
        int w, h;
        DisplayRect fit;
    };
    const Case cases[] = {
        {960, 720, {0, 0, 960, 720}},  // the default window: exactly 4:3
        {320, 240, {0, 0, 320, 240}},
        {1001, 537, {142, 0, 716, 537}},  // wide: bars left and right
        {1920, 1080, {240, 0, 1440, 1080}},
        {517, 900, {0, 256, 517, 388}},  // tall: bars above and below
        {1280, 1024, {0, 32, 1280, 960}},
        {1, 1, {0, 0, 1, 1}},
        {0, 600, {}},
        {800, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(fitDisplay(c.w, c.h), c.fit);
    }
}

TEST(FitDisplay, StartsAtThreeTimesOrTheLargestSizeThatFits) {
    struct Case {
        int desktopW, desktopH, w, h;
    };
    const Case cases[] = {
        {1920, 1080, 960, 720}, {1280, 1024, 960, 720},
        {1024, 768, 640, 480},  // 720 rows and a title bar do not fit in 768
        {800, 600, 640, 480},   {640, 480, 320, 240},
        {200, 100, 320, 240},  // never smaller than the display itself
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        defaultWindowSize(c.desktopW, c.desktopH, w, h);
        EXPECT_EQ(w, c.w) << c.desktopW << "x" << c.desktopH;
        EXPECT_EQ(h, c.h) << c.desktopW << "x" << c.desktopH;
    }
}

TEST(IntegerFit, WholeBlocksAsLargeAsTheFourByThreeAreaAllows) {
    struct Case {
        int w, h;
        IntegerFit fit;
    };
    const Case cases[] = {
        {960, 720, {3, 3, {0, 60, 960, 600}}},     {1920, 1080, {4, 5, {320, 40, 1280, 1000}}},
        {1600, 1200, {5, 6, {0, 0, 1600, 1200}}},  // exactly the 4:3 area
        {1280, 1024, {4, 4, {0, 112, 1280, 800}}}, {640, 480, {2, 2, {0, 40, 640, 400}}},
        {320, 240, {1, 1, {0, 20, 320, 200}}},     {3840, 2160, {9, 10, {480, 80, 2880, 2000}}},
        {200, 100, {1, 1, {-60, -50, 320, 200}}},  // never below one pixel a pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(integerFit(c.w, c.h), c.fit);
    }
}

TEST(PlaceWindow, WhereItWasWhileOnADisplayElseCentred) {
    // The primary, and a second display to its left.
    const std::vector<DisplayRect> two = {{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}};
    const std::vector<DisplayRect> one = {two[0]};
    struct Case {
        const char* what;
        std::optional<WindowPlace> saved;
        const std::vector<DisplayRect>& displays;
        WindowPlace want;
    };
    const Case cases[] = {
        {"nothing saved", std::nullopt, two, {640, 300, 0}},
        {"on the primary", WindowPlace{100, 200, 0}, two, {100, 200, 0}},
        {"on the second", WindowPlace{-1000, 50, 1}, two, {-1000, 50, 1}},
        {"the second unplugged", WindowPlace{-1000, 50, 1}, one, {640, 300, 0}},
        {"mostly off the right edge, still held", WindowPlace{1850, 500, 0}, one, {1850, 500, 0}},
        {"too far off to take hold of", WindowPlace{1900, 500, 0}, one, {640, 300, 0}},
        {"above the desktop", WindowPlace{100, -470, 0}, one, {640, 300, 0}},
        {"off every display, its display still there",
         WindowPlace{5000, 5000, 1},
         two,
         {-1280 + 320, 272, 1}},
        {"off every display, a display never seen", WindowPlace{5000, 5000, 7}, two, {640, 300, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(placeWindow(c.saved ? &*c.saved : nullptr, 640, 480, c.displays), c.want);
    }
}

// Each source pixel of a pattern that differs everywhere must come out as
// one block of the scaled size, with nothing written outside the picture.
TEST(SurfaceScaler, IntegerRectsGetExactBlocksNearestFillsTheArea) {
    VideoMemory video{};
    for (std::size_t i = 0; i < video.size(); ++i)
        video[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    std::uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    constexpr std::uint32_t kUntouched = 0x12345678;

    struct Case {
        int w, h;
        DisplayRect dest;
    };
    const Case cases[] = {
        {1920, 1080, integerFit(1920, 1080).rect},
        {960, 720, integerFit(960, 720).rect},
        {960, 720, fitDisplay(960, 720)},  // rows 3 or 4 high
        {1001, 537, fitDisplay(1001, 537)},
        {200, 100, integerFit(200, 100).rect},  // larger than the image: clipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.w << "x" << c.h << " dest " << c.dest.w << "x" << c.dest.h);
        const int pitchPixels = c.w + 3;  // rows with padding, as surfaces have
        std::vector<std::uint32_t> image(static_cast<std::size_t>(pitchPixels) * c.h, kUntouched);
        SurfaceScaler scaler;
        scaler.scale(video.data(), colours, reinterpret_cast<std::uint8_t*>(image.data()),
                     pitchPixels * 4, c.w, c.h, c.dest);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < pitchPixels; ++x) {
                const std::uint32_t got = image[static_cast<std::size_t>(y) * pitchPixels + x];
                const int dx = x - c.dest.x, dy = y - c.dest.y;
                if (x >= c.w || dx < 0 || dy < 0 || dx >= c.dest.w || dy >= c.dest.h) {
                    ASSERT_EQ(got, kUntouched) << x << "," << y;
                    continue;
                }
                const int sx = static_cast<int>(static_cast<long>(dx) * 320 / c.dest.w);
                const int sy = static_cast<int>(static_cast<long>(dy) * 200 / c.dest.h);
                ASSERT_EQ(got, colours[video[static_cast<std::size_t>(sy) * 320 + sx]])
                    << x << "," << y;
            }
    }
    // Integer: the mapping above is exact blocks of 4x5 at 1920x1080.
    const IntegerFit f = integerFit(1920, 1080);
    for (int dx = 0; dx < f.rect.w; ++dx) ASSERT_EQ(dx * 320 / f.rect.w, dx / f.scaleX);
    for (int dy = 0; dy < f.rect.h; ++dy) ASSERT_EQ(dy * 200 / f.rect.h, dy / f.scaleY);
}

// Sharp scaling checked against its definition: the source enlarged to
// whole blocks, that image stretched with a linear filter over the area. A
// screen pixel whose centre falls inside one block (both filter taps in it)
// is that source pixel exactly; one between two blocks lies between them.
TEST(SurfaceScaler, SharpGivesWholeBlocksAndABlendedFractionBetweenNeighbours) {
    VideoMemory video{};
    for (std::size_t i = 0; i < video.size(); ++i)
        video[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    std::uint32_t colours[256];
    for (int i = 0; i < 256; ++i)  // every channel different, alpha kept opaque
        colours[i] = 0xFF000000u | static_cast<std::uint32_t>(i) << 16 |
                     static_cast<std::uint32_t>(255 - i) << 8 |
                     static_cast<std::uint32_t>((i * 37) & 0xFF);
    constexpr std::uint32_t kUntouched = 0x12345678;

    const int sizes[][2] = {{960, 720}, {1920, 1080}, {1001, 537},
                            {640, 480}, {517, 900},   {3840, 2160}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        const DisplayRect dest = fitDisplay(w, h);
        const IntegerFit blocks = integerFit(w, h);
        const int pitchPixels = w + 3;
        std::vector<std::uint32_t> image(static_cast<std::size_t>(pitchPixels) * h, kUntouched);
        SurfaceScaler scaler;
        scaler.scale(video.data(), colours, reinterpret_cast<std::uint8_t*>(image.data()),
                     pitchPixels * 4, w, h, dest, blocks.scaleX, blocks.scaleY);
        // Whole screen columns (rows) that each source column (row) gets.
        std::vector<int> wholeColumns(320), wholeRows(200);
        for (int x = 0; x < dest.w; ++x) {
            const SharpPlace c = sharpPlace(x, dest.w, 320, blocks.scaleX);
            if (c.whole()) ++wholeColumns[static_cast<std::size_t>(c.first)];
        }
        for (int y = 0; y < dest.h; ++y) {
            const SharpPlace r = sharpPlace(y, dest.h, 200, blocks.scaleY);
            if (r.whole()) ++wholeRows[static_cast<std::size_t>(r.first)];
        }
        // Even pixels: every source pixel a whole block of at least one less
        // than the block size, and the fraction at most two screen pixels.
        for (int n : wholeColumns) ASSERT_GE(n, blocks.scaleX - 1);
        for (int n : wholeRows) ASSERT_GE(n, blocks.scaleY - 1);

        int blended = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < pitchPixels; ++x) {
                const std::uint32_t got = image[static_cast<std::size_t>(y) * pitchPixels + x];
                const int dx = x - dest.x, dy = y - dest.y;
                if (x >= w || dx < 0 || dy < 0 || dx >= dest.w || dy >= dest.h) {
                    ASSERT_EQ(got, kUntouched) << x << "," << y;
                    continue;
                }
                const SharpPlace c = sharpPlace(dx, dest.w, 320, blocks.scaleX);
                const SharpPlace r = sharpPlace(dy, dest.h, 200, blocks.scaleY);
                auto at = [&](int sx, int sy) {
                    return colours[video[static_cast<std::size_t>(sy) * 320 + sx]];
                };
                if (c.whole() && r.whole()) {
                    ASSERT_EQ(got, at(c.first, r.first)) << x << "," << y;
                    continue;
                }
                ++blended;
                // Each channel between those of the (up to) four source pixels.
                const std::uint32_t around[4] = {at(c.first, r.first), at(c.second, r.first),
                                                 at(c.first, r.second), at(c.second, r.second)};
                const std::uint8_t* bytes[4];
                for (int i = 0; i < 4; ++i)
                    bytes[i] = reinterpret_cast<const std::uint8_t*>(&around[i]);
                ASSERT_TRUE(
                    channelsBetween(reinterpret_cast<const std::uint8_t*>(&got), bytes, 4, 4))
                    << x << "," << y;
                // Mixed one way only: by how far the pixel lies between the two.
                if (c.whole() != r.whole()) {
                    const SharpPlace& p = c.whole() ? r : c;
                    for (int shift = 0; shift < 32; shift += 8) {
                        const double a = around[0] >> shift & 0xFF;
                        const double b = (c.whole() ? around[2] : around[1]) >> shift & 0xFF;
                        ASSERT_NEAR(got >> shift & 0xFF, a + (b - a) * p.weight, 1.0)
                            << x << "," << y;
                    }
                }
            }
        // Only an area of whole multiples has nothing to blend.
        EXPECT_EQ(blended == 0, blocks.rect == dest);
    }
}

// A frame drawn over the last with only its change gives the same image as
// drawing it whole, and says where it wrote: around what changed, no more.
TEST(SurfaceScaler, DrawingTheChangeAloneGivesTheWholeFrame) {
    VideoMemory before{}, after{};
    for (std::size_t i = 0; i < before.size(); ++i)
        before[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    std::uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010307);
    struct Case {
        int w, h, blockX, blockY;  // blocks 0: nearest
    };
    const Case cases[] = {{1920, 1080, 4, 5}, {960, 720, 3, 3}, {1001, 537, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        after = before;
        after[50 * 320 + 100] ^= 0x55;  // a sprite's few pixels, and a digit's
        after[51 * 320 + 101] ^= 0x55;
        after[199 * 320 + 319] ^= 0x55;
        const DisplayChange change = DisplayChange::between(before.data(), after.data());
        ASSERT_TRUE(change.any());
        EXPECT_EQ(change.x0, 100);
        EXPECT_EQ(change.x1, 319);
        EXPECT_TRUE(change.rows[50] && change.rows[51] && change.rows[199] && !change.rows[52]);
        EXPECT_FALSE(DisplayChange::between(after.data(), after.data()).any());

        const DisplayRect dest = fitDisplay(c.w, c.h);
        const std::size_t size = static_cast<std::size_t>(c.w) * c.h;
        std::vector<std::uint32_t> updated(size), whole(size), old(size);
        SurfaceScaler scaler, fresh;
        auto bytes = [](std::vector<std::uint32_t>& v) {
            return reinterpret_cast<std::uint8_t*>(v.data());
        };
        scaler.scale(before.data(), colours, bytes(updated), c.w * 4, c.w, c.h, dest, c.blockX,
                     c.blockY);
        old = updated;
        const std::vector<DisplayRect> rects =
            scaler.scale(after.data(), colours, bytes(updated), c.w * 4, c.w, c.h, dest, c.blockX,
                         c.blockY, &change);
        fresh.scale(after.data(), colours, bytes(whole), c.w * 4, c.w, c.h, dest, c.blockX,
                    c.blockY);
        ASSERT_EQ(updated, whole);
        // Every pixel that differs lies in a rectangle written; the
        // rectangles hold only the rows around the three changed ones.
        long area = 0;
        for (const DisplayRect& r : rects) area += static_cast<long>(r.w) * r.h;
        EXPECT_LT(area, static_cast<long>(size) / 20);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                if (old[static_cast<std::size_t>(y) * c.w + x] ==
                    whole[static_cast<std::size_t>(y) * c.w + x])
                    continue;
                bool inside = false;
                for (const DisplayRect& r : rects)
                    inside = inside || (x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h);
                ASSERT_TRUE(inside) << x << "," << y;
            }
    }
}

// A busy field (a ship, rocks all over, the score): drawn box by box, as the
// presenter draws it, the image is the whole frame's, at every size.
TEST(SurfaceScaler, DrawingTheChangeBoxByBoxGivesTheWholeFrame) {
    VideoMemory before{}, after{};
    for (std::size_t i = 0; i < before.size(); ++i)
        before[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    after = before;
    const int spots[][4] = {{2, 0, 60, 8},      {150, 90, 14, 14},  {10, 40, 16, 16},
                            {290, 150, 20, 20}, {100, 180, 30, 12}, {300, 5, 19, 14},
                            {0, 120, 8, 30}};  // x, y, w, h
    for (const auto& s : spots)
        for (int y = s[1]; y < s[1] + s[3]; ++y)
            for (int x = s[0]; x < s[0] + s[2]; x += 3) after[y * 320 + x] ^= 0x5A;
    std::uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010307);
    const DisplayChange change = DisplayChange::between(before.data(), after.data());
    struct Case {
        int w, h, blockX, blockY;  // blocks 0: nearest
    };
    for (const Case& c : {Case{1920, 1080, 4, 5}, Case{960, 720, 3, 3}, Case{1001, 537, 0, 0},
                          Case{333, 250, 1, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        const DisplayRect dest = fitDisplay(c.w, c.h);
        const std::size_t size = static_cast<std::size_t>(c.w) * c.h;
        std::vector<std::uint32_t> updated(size), whole(size);
        auto bytes = [](std::vector<std::uint32_t>& v) {
            return reinterpret_cast<std::uint8_t*>(v.data());
        };
        SurfaceScaler scaler, fresh;
        scaler.scale(before.data(), colours, bytes(updated), c.w * 4, c.w, c.h, dest, c.blockX,
                     c.blockY);
        long area = 0;
        for (const DisplayRect& box : change.boxes()) {
            const DisplayChange part = change.within(box);
            for (const DisplayRect& r : scaler.scale(after.data(), colours, bytes(updated), c.w * 4,
                                                     c.w, c.h, dest, c.blockX, c.blockY, &part))
                area += static_cast<long>(r.w) * r.h;
        }
        fresh.scale(after.data(), colours, bytes(whole), c.w * 4, c.w, c.h, dest, c.blockX,
                    c.blockY);
        ASSERT_EQ(updated, whole);
        EXPECT_LT(area, static_cast<long>(size) / 6) << "the boxes wrote most of the window";
    }
}

// The taps of sharp scaling: at a whole multiple every screen pixel is
// whole; at 720 rows of 200 (blocks of 3, 1.2 screen rows to a row of the
// enlarged image) each of the 199 edges between blocks gets one or two
// mixed rows, each mixing the two rows beside it.
TEST(SurfaceScaler, SharpTapsStayWholeAtWholeMultiples) {
    for (const ScaleTap& t : sharpTaps(960, 320, 3)) EXPECT_EQ(t.weight, 0);
    const std::vector<ScaleTap> rows = sharpTaps(720, 200, 3);
    EXPECT_EQ(rows.front(), (ScaleTap{0, 0, 0}));
    EXPECT_EQ(rows.back(), (ScaleTap{199, 199, 0}));
    int mixed = 0;
    for (const ScaleTap& t : rows) {
        EXPECT_LE(t.second, t.first + 1);
        mixed += t.weight != 0;
    }
    EXPECT_GE(mixed, 199);
    EXPECT_LE(mixed, 2 * 199);
}

TEST(AlignTimeline, JitterIsLeftAloneDriftIsNudgedStallsJump) {
    const TimelineLimits limits{600, 4000, 32};
    struct Case {
        std::int64_t target;
        std::uint64_t position;
        TimelineStep step;
    };
    const Case cases[] = {
        {10'000, 10'000, {}},
        {10'600, 10'000, {}},  // within the tolerance either way
        {9'400, 10'000, {}},
        {10'700, 10'000, {32, 0, 0}},  // a little behind: drop a few samples
        {9'300, 10'000, {0, 32, 0}},   // a little ahead: hold a few
        {10'620, 10'000, {32, 0, 0}},
        {50'000, 10'000, {40'000, 0, 0}},  // far behind (a stall): catch up at once
        {4'000, 10'000, {0, 0, 512}},      // far ahead (a forgiven lag): silence, at most a buffer
        {9'000, 14'000, {0, 0, 512}},
        {-300, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "target " << c.target << " at " << c.position);
        EXPECT_EQ(alignTimeline(c.target, c.position, 512, limits), c.step);
    }
    // Before the timeline has begun it is lined up exactly.
    const TimelineLimits exact{0, 0, 0};
    EXPECT_EQ(alignTimeline(-300, 0, 512, exact), (TimelineStep{0, 0, 300}));
    EXPECT_EQ(alignTimeline(-3'000, 0, 512, exact), (TimelineStep{0, 0, 512}));
    EXPECT_EQ(alignTimeline(1'234, 0, 512, exact), (TimelineStep{1'234, 0, 0}));
    EXPECT_EQ(alignTimeline(0, 0, 512, exact), TimelineStep{});
}

TEST(StickFromReading, AxesScaleToTheUnitRangeAndTheDpadWins) {
    StickReading centre;
    JoystickState s = stickFromReading(centre);
    EXPECT_TRUE(s.connected);
    EXPECT_EQ(s.x, 0.0f);
    EXPECT_EQ(s.y, 0.0f);
    EXPECT_FALSE(s.button1 || s.button2);

    StickReading corner;
    corner.x = -32768;
    corner.y = 32767;
    s = stickFromReading(corner);
    EXPECT_EQ(s.x, -1.0f);  // never past the end, though SDL's range is one longer that way
    EXPECT_EQ(s.y, 1.0f);

    StickReading half;
    half.x = 16384;
    EXPECT_NEAR(stickFromReading(half).x, 0.5f, 0.001f);

    StickReading dpad;
    dpad.x = 20000;
    dpad.left = true;
    dpad.up = true;
    dpad.button1 = true;
    dpad.button2 = true;
    s = stickFromReading(dpad);
    EXPECT_EQ(s.x, -1.0f);
    EXPECT_EQ(s.y, -1.0f);
    EXPECT_TRUE(s.button1 && s.button2);

    // Left and right together cancel out: the stick says where it is.
    dpad.right = true;
    EXPECT_NEAR(stickFromReading(dpad).x, 20000.0f / 32767.0f, 0.001f);
}

class ScreenshotTest : public ::testing::Test {
protected:
    testing::ScratchDirectory scratch{"shots"};
    void SetUp() override { dir = scratch.path(); }
    void touch(const std::string& name, const std::string& text = "x") {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir;
    VideoMemory video{};
    DacTable dac{};
};

TEST_F(ScreenshotTest, NamesCountOnFromTheHighestShot) {
    EXPECT_EQ(nextScreenshotPath(dir), dir / "zarkon-0001.png");
    touch("zarkon-0001.png");
    touch("zarkon-0007.png");
    touch("zarkon-0009.png.txt");  // not shots: they do not count
    touch("zarkon-12a.png");
    touch("zarkon-.png");
    touch("zarkon-123456.png");
    EXPECT_EQ(nextScreenshotPath(dir), dir / "zarkon-0008.png");
    touch("zarkon-9999.png");
    EXPECT_EQ(nextScreenshotPath(dir), dir / "zarkon-10000.png");
    // Past the last number, the lowest one free: names are never given up
    // while any is left.
    touch("zarkon-99999.png");
    EXPECT_EQ(nextScreenshotPath(dir), dir / "zarkon-0002.png");
}

TEST_F(ScreenshotTest, AShotAfterTheLastNumberTakesTheLowestFree) {
    touch("zarkon-99999.png", "");
    fs::path written;
    std::string error;
    ASSERT_TRUE(saveScreenshot(dir, video.data(), dac.data(), written, error)) << error;
    EXPECT_EQ(written, dir / "zarkon-0001.png");
    EXPECT_EQ(read(dir / "zarkon-99999.png"), "");
}

TEST_F(ScreenshotTest, EachShotIsANewFile) {
    touch("zarkon-0001.png", "an older shot");
    fs::path first, second;
    std::string error;
    ASSERT_TRUE(saveScreenshot(dir, video.data(), dac.data(), first, error)) << error;
    video[0] = 1;
    dac[3] = 63;
    ASSERT_TRUE(saveScreenshot(dir, video.data(), dac.data(), second, error)) << error;
    EXPECT_EQ(first, dir / "zarkon-0002.png");
    EXPECT_EQ(second, dir / "zarkon-0003.png");
    EXPECT_EQ(read(dir / "zarkon-0001.png"), "an older shot");
    const std::string png = read(second);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_NE(png, read(first));
}

// Another user's link under the next free name is passed by, never written
// through: the file it points at keeps its bytes.
TEST_F(ScreenshotTest, AShotNeverWritesThroughALinkUnderItsName) {
    const fs::path outside = dir / ".." / (dir.filename().string() + "-outside");
    { std::ofstream(outside) << "the player's own file"; }
    fs::create_symlink(outside, dir / "zarkon-0001.png");
    fs::path written;
    std::string error;
    ASSERT_TRUE(saveScreenshot(dir, video.data(), dac.data(), written, error)) << error;
    EXPECT_EQ(written, dir / "zarkon-0002.png");
    EXPECT_EQ(read(outside), "the player's own file");
    EXPECT_TRUE(fs::is_symlink(dir / "zarkon-0001.png"));
    fs::remove(outside);
}

TEST_F(ScreenshotTest, AFailedShotSaysWhyAndLeavesNothing) {
    fs::path written;
    std::string error;
    EXPECT_FALSE(saveScreenshot(dir / "gone", video.data(), dac.data(), written, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(written.empty());
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

}  // namespace
}  // namespace zarkon

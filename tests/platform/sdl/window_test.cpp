// How the window shows the display, plays the speaker, reads the stick and
// names its screenshots: the parts that need no window to check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pc/pc.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_joystick.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/surface_scaler.h"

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
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("zarkon-shots-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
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
    touch("zarkon-99999.png");
    EXPECT_EQ(nextScreenshotPath(dir), fs::path{});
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

/*
 * Checks the drawing kit: lines, fills, sprites, clipping, flips to the screen and waiting for the
 * retrace. Drawing goes to the current target, which is video memory until setDrawTarget names a
 * buffer, and the flips copy that target into the video memory of the simulated machine. A
 * position counts as one offset into the rows laid end to end, so clipping happens at the start
 * and end of the surface and not at its left and right edges. Time is read from the machine's own
 * clock, which lets copies and waits be measured exactly.
 */
#include "gfx/frame_buffer_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

#include "platform/pc/devices/vga_status.h"
#include "tests/gfx/gfx_test_support.h"

namespace zarkon {
namespace {

using Point = std::pair<int, int>;
using testing::KitRig;

// A surface with guard bytes on both sides, to catch writes outside it.
struct GuardedBuffer {
    std::array<std::uint8_t, 4096> before{};
    ScreenBuffer buffer{};
    std::array<std::uint8_t, 4096> after{};

    bool guardsUntouched() const {
        auto zero = [](std::uint8_t b) { return b == 0; };
        return std::all_of(before.begin(), before.end(), zero) &&
               std::all_of(after.begin(), after.end(), zero);
    }
};

// Turns each offset back into column and row, so offset 643 becomes (3, 2). Being a set, the
// result says which pixels have the colour but not the order in which they were drawn.
std::set<Point> pixelsOf(const ScreenBuffer& b, std::uint8_t colour) {
    std::set<Point> found;
    for (int i = 0; i < kScreenBytes; ++i)
        if (b[static_cast<std::size_t>(i)] == colour)
            found.insert({i % kScreenWidth, i / kScreenWidth});
    return found;
}

// Column and row are not checked, so callers pass positions on the screen.
std::uint8_t at(const ScreenBuffer& b, int x, int y) {
    return b[static_cast<std::size_t>(y * kScreenWidth + x)];
}

struct LineCase {
    int x1, y1, x2, y2;
    std::vector<Point> pixels;
};

// The shorter axis moves as late as it can, counted from the start point: from (0, 0) to (3, 1)
// the row changes only at the last pixel. Swapping the ends can therefore give other pixels.
// Between (0, 0) and (10, 5), column 9 is on row 4 when drawn forwards and on row 5 when drawn
// backwards.
TEST(DrawLine, WritesExactlyThePixelsOfTheLateMinorStepInBothDirections) {
    const std::vector<LineCase> cases = {
        {5, 5, 5, 5, {{5, 5}}},
        {0,
         0,
         10,
         5,
         {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {9, 4}, {10, 5}}},
        {10,
         5,
         0,
         0,
         {{10, 5}, {9, 5}, {8, 4}, {7, 4}, {6, 3}, {5, 3}, {4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}},
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
        {3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 1}, {0, 0}}},
        {0, 0, 2, 5, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {2, 5}}},
        {2, 5, 0, 0, {{2, 5}, {2, 4}, {2, 3}, {1, 2}, {1, 1}, {0, 0}}},
        {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {4, 4, 0, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {100, 50, 100, 47, {{100, 50}, {100, 49}, {100, 48}, {100, 47}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")");
        ScreenBuffer b{};
        FrameBufferKit::drawLine(static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.y1),
                                 static_cast<std::int16_t>(c.x2), static_cast<std::int16_t>(c.y2),
                                 0x107, b);  // only the low byte is the colour
        EXPECT_EQ(pixelsOf(b, 7), std::set<Point>(c.pixels.begin(), c.pixels.end()));
        // Everything else must still be 0, which catches pixels written in a wrong colour that the
        // search for 7 would miss.
        EXPECT_EQ(std::count(b.begin(), b.end(), 0),
                  kScreenBytes - static_cast<int>(c.pixels.size()));
    }
}

TEST(FillRect, OddWidthFillsExactlyThoseColumnsInEveryRow) {
    KitRig rig;
    ScreenBuffer b{};
    rig.kit.setDrawTarget(b);
    // 165 columns from 10 end on column 174, and the three rows are 20 to 22.
    rig.kit.fillRect(10, 20, 165, 3, 9);
    std::set<Point> expected;
    for (int y = 20; y < 23; ++y)
        for (int x = 10; x < 175; ++x) expected.insert({x, y});
    EXPECT_EQ(pixelsOf(b, 9), expected);

    // The row comes before the column here, unlike in fillRect. The span runs from column 7 to
    // 171.
    rig.kit.fillRow(50, 7, 165, 4);
    EXPECT_EQ(pixelsOf(b, 4).size(), 165u);
    EXPECT_EQ(at(b, 6, 50), 0);
    EXPECT_EQ(at(b, 171, 50), 4);
    EXPECT_EQ(at(b, 172, 50), 0);
}

TEST(Blit, MaskedSkipsZerosAndPlainCopiesThem) {
    KitRig rig;
    ScreenBuffer b{};
    b.fill(5);
    rig.kit.setDrawTarget(b);
    // Three rows of three, with the only 0 in the centre, which lands on (31, 41) when drawn at
    // (30, 40).
    const std::array<std::uint8_t, 9> sprite = {1, 2, 3, 4, 0, 6, 7, 8, 9};

    rig.kit.blitMasked(30, 40, 3, 3, sprite.data());
    EXPECT_EQ(at(b, 30, 40), 1);
    EXPECT_EQ(at(b, 31, 41), 5) << "the zero in the middle shows the target through";
    EXPECT_EQ(at(b, 32, 42), 9);
    EXPECT_EQ(at(b, 33, 40), 5);

    // The plain copy writes the 0 too and so replaces the 5 that the masked copy had left there.
    rig.kit.blit(30, 40, 3, 3, sprite.data());
    EXPECT_EQ(at(b, 31, 41), 0);
    EXPECT_EQ(at(b, 32, 41), 6);

    const std::array<std::uint8_t, 9> blank{};
    const ScreenBuffer before = b;
    rig.kit.blitMasked(100, 100, 3, 3, blank.data());
    EXPECT_EQ(b, before);
}

TEST(Blit, MaskedRowsOfEveryWidthMatchAByteByByteCopy) {
    // Rows of 8 bytes and more are copied in wide pieces that may overlap;
    // each width from 1 to 40 is checked against the plain rule, with zeros
    // at the start, the end and where the pieces meet.
    for (int width = 1; width <= 40; ++width) {
        KitRig rig;
        ScreenBuffer b{};
        // The background uses 200 to 206 and the sprite 0 to 50, so no sprite byte can pass for a
        // background byte. The background also changes from column to column, which exposes a byte
        // put back in the wrong place.
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(200 + i % 7);
        rig.kit.setDrawTarget(b);
        std::vector<std::uint8_t> sprite(static_cast<std::size_t>(width) * 3);
        for (std::size_t i = 0; i < sprite.size(); ++i)
            sprite[i] = (i % 3 == 0 || i % 8 == 7) ? 0 : static_cast<std::uint8_t>(1 + i % 50);
        // The reference result: one byte at a time, leaving the target as it is wherever the
        // sprite holds 0.
        ScreenBuffer expected = b;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < width; ++col) {
                const std::uint8_t v = sprite[static_cast<std::size_t>(row * width + col)];
                if (v != 0)
                    expected[static_cast<std::size_t>((50 + row) * kScreenWidth + 100 + col)] = v;
            }
        rig.kit.blitMasked(100, 50, static_cast<std::int16_t>(width), 3, sprite.data());
        EXPECT_EQ(b, expected) << "width " << width;
    }
}

TEST(Kit, NothingIsWrittenOutsideTheSurfaceAtAnyEdge) {
    KitRig rig;
    GuardedBuffer g;
    rig.kit.setDrawTarget(g.buffer);
    std::array<std::uint8_t, 16> sprite{};
    sprite.fill(3);

    // Top: the rows above row 0 are dropped, the rest is drawn.
    rig.kit.blit(10, -2, 4, 4, sprite.data());
    EXPECT_EQ(at(g.buffer, 10, 0), 3);
    EXPECT_EQ(at(g.buffer, 13, 1), 3);
    EXPECT_EQ(at(g.buffer, 10, 2), 0);
    // Bottom: rows below 199 are dropped.
    rig.kit.blitMasked(20, 198, 4, 4, sprite.data());
    EXPECT_EQ(at(g.buffer, 20, 199), 3);
    // Left, in row 0: bytes before the surface are dropped.
    rig.kit.fillRect(-3, 0, 5, 1, 4);
    EXPECT_EQ(at(g.buffer, 0, 0), 4);
    EXPECT_EQ(at(g.buffer, 1, 0), 4);
    EXPECT_EQ(at(g.buffer, 2, 0), 0);
    // Right, in row 199: bytes after the surface are dropped.
    rig.kit.fillRect(318, 199, 5, 1, 6);
    EXPECT_EQ(at(g.buffer, 318, 199), 6);
    EXPECT_EQ(at(g.buffer, 319, 199), 6);

    // These four positions give offsets just outside the surface: (-1, 0) is offset -1 and (320,
    // 199) is offset 64000, one past the end.
    rig.kit.putPixel(0, -1, 7);
    rig.kit.putPixel(0, 200, 7);
    rig.kit.putPixel(-1, 0, 7);
    rig.kit.putPixel(320, 199, 7);
    rig.kit.fillRow(-1, 0, 320, 7);
    FrameBufferKit::drawLine(-50, -10, 50, 210, 8, g.buffer);
    FrameBufferKit::drawLine(-5, 0, 5, 0, 8, g.buffer);
    // The most extreme 16-bit values. The block ends at column and row -2, so nothing of it is
    // visible, but offsets calculated in 16 bits would overflow and could land on the surface. The
    // later check for 8 at (0, 0) shows that its colour 9 did not get there.
    rig.kit.fillRect(-32768, -32768, 32767, 32767, 9);
    // The temporary vector lives until the end of the full statement, so its data stays valid for
    // the whole call.
    rig.kit.blit(300, 190, 32, 32, std::vector<std::uint8_t>(32 * 32, 2).data());
    rig.kit.flipRect(-10, -10, 400, 300);
    EXPECT_TRUE(g.guardsUntouched());
    EXPECT_EQ(at(g.buffer, 0, 0), 8) << "the part of the line inside is drawn";
    EXPECT_EQ(rig.kit.getPixel(0, -1), 0);
    EXPECT_EQ(rig.kit.getPixel(0, 200), 0);
    // The second line ends on (5, 0), and that end point is drawn too.
    EXPECT_EQ(rig.kit.getPixel(5, 0), 8);
}

TEST(Kit, ABlockPastTheRightEdgeGoesOnAtTheLeftOfTheNextRow) {
    KitRig rig;
    ScreenBuffer b{};
    rig.kit.setDrawTarget(b);
    const std::array<std::uint8_t, 8> sprite = {1, 2, 3, 4, 5, 6, 7, 8};
    // Columns 320 and 321 of row 10 are the same bytes as columns 0 and 1 of row 11. The second
    // sprite row starts at (318, 11) and in turn ends on (1, 12). Code that draws near the right
    // edge relies on this, so clipping by column would change the picture.
    rig.kit.blitMasked(318, 10, 4, 2, sprite.data());
    EXPECT_EQ(at(b, 318, 10), 1);
    EXPECT_EQ(at(b, 319, 10), 2);
    EXPECT_EQ(at(b, 0, 11), 3);
    EXPECT_EQ(at(b, 1, 11), 4);
    EXPECT_EQ(at(b, 318, 11), 5);
    EXPECT_EQ(at(b, 1, 12), 8);
    // A block starting left of column 0 ends the row above.
    rig.kit.fillRect(-2, 20, 4, 1, 9);
    EXPECT_EQ(at(b, 318, 19), 9);
    EXPECT_EQ(at(b, 319, 19), 9);
    EXPECT_EQ(at(b, 0, 20), 9);
    EXPECT_EQ(at(b, 1, 20), 9);
}

TEST(Kit, DrawsIntoVideoMemoryUntilATargetIsSet) {
    KitRig rig;
    EXPECT_TRUE(rig.kit.drawTargetIsVideoMemory());
    rig.kit.putPixel(3, 2, 44);
    // Two rows of 320 and three columns make offset 643.
    EXPECT_EQ(rig.pc.videoMemory()[643], 44);

    ScreenBuffer b{};
    rig.kit.setDrawTarget(b);
    EXPECT_FALSE(rig.kit.drawTargetIsVideoMemory());
    rig.kit.setTextMode();
    EXPECT_EQ(rig.pc.videoMode(), 3);
    EXPECT_EQ(&rig.kit.drawTarget(), &b) << "text mode leaves the target";
    rig.kit.setGraphicsMode();
    EXPECT_EQ(rig.pc.videoMode(), 0x13);
    // Setting the graphics mode points drawing back at video memory, so a buffer has to be chosen
    // after the mode is set, never before.
    EXPECT_TRUE(rig.kit.drawTargetIsVideoMemory());
}

TEST(Kit, FlipToScreenCopiesTheWholeTargetAndCostsAFrameCopy) {
    KitRig rig;
    rig.kit.setGraphicsMode();
    ScreenBuffer b{};
    // The colours repeat every 256 bytes and a screen row is 320 long, so a copy that slipped by
    // one row would not match.
    for (int i = 0; i < kScreenBytes; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7);
    rig.kit.setDrawTarget(b);
    const auto t0 = rig.pc.nowMicros();
    rig.kit.flipToScreen();
    EXPECT_EQ(rig.pc.videoMemory(), b);
    // A full copy takes exactly 10000 microseconds on the simulated clock.
    EXPECT_EQ(rig.pc.nowMicros() - t0, 10000u);
    EXPECT_TRUE(std::equal(b.begin(), b.end(), rig.host.lastVideo.begin()));

    // Drawing straight into video memory still shows and costs the copy.
    rig.kit.setGraphicsMode();
    // The target is already video memory here, so there is nothing to move, but the flip still
    // passes the picture to the host and takes the same time.
    rig.kit.putPixel(0, 0, 12);
    const auto t1 = rig.pc.nowMicros();
    rig.kit.flipToScreen();
    EXPECT_EQ(rig.pc.nowMicros() - t1, 10000u);
    EXPECT_EQ(rig.host.lastVideo[0], 12);
}

TEST(Kit, PartialFlipsCopyOnlyTheirBytes) {
    KitRig rig;
    rig.kit.setGraphicsMode();
    ScreenBuffer b{};
    b.fill(1);
    rig.kit.setDrawTarget(b);

    rig.kit.flipRows(2);
    // Two rows are 640 bytes, so offset 639 is the last one copied.
    EXPECT_EQ(std::count(rig.pc.videoMemory().begin(), rig.pc.videoMemory().end(), 1), 640);
    EXPECT_EQ(rig.pc.videoMemory()[639], 1);
    EXPECT_EQ(rig.pc.videoMemory()[640], 0);

    // The new colour separates this copy from the one before: only the 5 by 3 block may show 2,
    // although the whole target holds it.
    b.fill(2);
    rig.kit.flipRect(10, 10, 5, 3);
    std::set<Point> rect;
    for (int y = 10; y < 13; ++y)
        for (int x = 10; x < 15; ++x) rect.insert({x, y});
    EXPECT_EQ(pixelsOf(rig.pc.videoMemory(), 2), rect);

    rig.kit.flipRowsSynced(200);
    EXPECT_EQ(rig.pc.videoMemory(), b);
}

TEST(Kit, ClearsTheWholeTargetOrItsFirstRows) {
    KitRig rig;
    ScreenBuffer b{};
    rig.kit.setDrawTarget(b);
    // Only the low byte of 0x205 is the colour, and three rows are 960 bytes.
    rig.kit.clearTargetRows(3, 0x205);
    EXPECT_EQ(std::count(b.begin(), b.end(), 5), 960);
    EXPECT_EQ(b[959], 5);
    // More rows than the screen has are cut down to the whole surface of 200 rows.
    rig.kit.clearTargetRows(500, 6);
    EXPECT_EQ(std::count(b.begin(), b.end(), 6), kScreenBytes);
    rig.kit.clearTarget(7);
    EXPECT_EQ(std::count(b.begin(), b.end(), 7), kScreenBytes);

    ScreenBuffer copy{};
    FrameBufferKit::copyScreenBuffer(b, copy);
    EXPECT_EQ(copy, b);
}

TEST(Kit, WaitForRetraceReturnsAtTheStartOfTheNextRetrace) {
    KitRig rig;
    const double frame = 1e6 / VgaStatus::kRefreshHz;
    // Power-on is inside a retrace: the wait lets it end and takes the next.
    rig.kit.waitForRetrace();
    const auto first = rig.pc.nowMicros();
    // The clock counts whole microseconds while a frame is a fraction, hence the margin of 1.5.
    EXPECT_NEAR(static_cast<double>(first), frame, 1.5);
    rig.kit.waitForRetrace();
    EXPECT_NEAR(static_cast<double>(rig.pc.nowMicros() - first), frame, 1.5);
    rig.kit.flipToScreenSynced();
    // The previous wait ended one frame after first, so the synced flip waits until two frames
    // after it and then adds the 10000 of the copy. Copying before waiting would end on a retrace
    // and fail this check.
    EXPECT_NEAR(static_cast<double>(rig.pc.nowMicros() - first), 2 * frame + 10000, 1.5);
}

}  // namespace
}  // namespace zarkon

/*
 * Places the 320x200 display in an output, turns its palette indices into 8-bit colours, and finds
 * where two frames differ. The last is a chain: between() records runs of changed pixels, boxes()
 * gathers those runs into rectangles, and within() cuts the runs back to one rectangle. Run
 * columns and the ranged displayToRgba both count their last column in, while a DisplayRect ends
 * just before x + w, hence the conversions by one between them.
 */
#include "platform/host_common/display.h"

#include <algorithm>
#include <cstring>

namespace zarkon {

namespace {
constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;
}  // namespace

DisplayRect fitDisplay(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    // The products below are taken in 64 bits so that a large output size cannot overflow an int.
    const std::int64_t w = width, h = height;
    DisplayRect r;
    if (w * kAspectHeight >= h * kAspectWidth) {  // wider than 4:3: bars left and right
        r.h = height;
        // Adding 1 before dividing by 3 rounds to the nearest pixel: a height of 200 gives 801 / 3
        // = 267, for an exact 266.67.
        r.w = static_cast<int>(std::min<std::int64_t>(w, (h * kAspectWidth + 1) / kAspectHeight));
    } else {  // taller: bars above and below
        r.w = width;
        // Here adding 2 before dividing by 4 rounds to nearest, halves up. An output of 1280x1024
        // gets 3842 / 4 = 960 rows, which leaves bars of 32 above and below.
        r.h = static_cast<int>(std::min<std::int64_t>(h, (w * kAspectHeight + 2) / kAspectWidth));
    }
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

IntegerFit integerFit(int width, int height) {
    if (width <= 0 || height <= 0) return {1, 1, {}};
    const DisplayRect area = fitDisplay(width, height);
    IntegerFit f;
    // At 1920x1080 the 4:3 area is 1440x1080, so the scales are 4 and 5 and the rectangle is
    // 1280x1000 at (320, 40). The scale never drops below 1, so in a smaller output the rectangle
    // overhangs: a width of 300 gives x = -10.
    f.scaleX = std::max(1, area.w / kDisplayWidth);
    f.scaleY = std::max(1, area.h / kDisplayHeight);
    f.rect.w = kDisplayWidth * f.scaleX;
    f.rect.h = kDisplayHeight * f.scaleY;
    f.rect.x = (width - f.rect.w) / 2;
    f.rect.y = (height - f.rect.h) / 2;
    return f;
}

std::array<std::uint8_t, 256 * 3> dacPalette(const std::uint8_t* dac) {
    std::array<std::uint8_t, 256 * 3> palette;
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = dacTo8Bits(dac[i]);
    return palette;
}

std::vector<std::uint8_t> displayToRgb(const std::uint8_t* videoMemory, const std::uint8_t* dac) {
    std::vector<std::uint8_t> rgb(kDisplayPixels * 3);
    for (std::size_t i = 0; i < kDisplayPixels; ++i) {
        const std::uint8_t* entry = dac + videoMemory[i] * 3;
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = dacTo8Bits(entry[c]);
    }
    return rgb;
}

void displayToRgba(const std::uint8_t* videoMemory, const std::uint8_t* dac, std::uint8_t* rgba) {
    displayToRgba(videoMemory, dac, rgba, 0, kDisplayHeight - 1, 0, kDisplayWidth - 1);
}

void displayToRgba(const std::uint8_t* videoMemory, const std::uint8_t* dac, std::uint8_t* rgba,
                   int firstRow, int lastRow, int x0, int x1) {
    // Both ends are inclusive, so after clamping an end before its start draws nothing. The
    // columns of an empty DisplayChange (320 to -1) come out that way.
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, kDisplayHeight - 1);
    x0 = std::max(x0, 0);
    x1 = std::min(x1, kDisplayWidth - 1);
    // Each colour widened once, then copied a pixel at a time.
    std::array<std::array<std::uint8_t, 4>, 256> colours;
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = {dacTo8Bits(dac[3 * i]), dacTo8Bits(dac[3 * i + 1]),
                      dacTo8Bits(dac[3 * i + 2]), 0xFF};
    for (int y = firstRow; y <= lastRow; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * kDisplayWidth;
        for (int x = x0; x <= x1; ++x) {
            // The index counts from the start of the whole frame, so a partial draw lands where a
            // full one would have put it.
            const std::size_t i = row + static_cast<std::size_t>(x);
            std::memcpy(rgba + 4 * i, colours[videoMemory[i]].data(), 4);
        }
    }
}

bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        // Copying into locals lets a and b have any alignment.
        std::uint64_t wa, wb;
        std::memcpy(&wa, a + i, 8);
        std::memcpy(&wb, b + i, 8);
        if (wa != wb) return false;
    }
    for (; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

namespace {

// Unchanged columns that a run may span: a sprite's own transparent gaps
// are not worth another run.
constexpr int kGapInARun = 16;

long area(const DisplayRect& r) { return static_cast<long>(r.w) * r.h; }

// The smallest rectangle around both, including whatever lies between them. Right and bottom edges
// are exclusive here.
DisplayRect unite(const DisplayRect& a, const DisplayRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

DisplayChange DisplayChange::between(const std::uint8_t* before, const std::uint8_t* after) {
    DisplayChange c;
    for (int y = 0; y < kDisplayHeight; ++y) {
        const std::uint8_t* a = before + y * kDisplayWidth;
        const std::uint8_t* b = after + y * kDisplayWidth;
        if (sameBytes(a, b, kDisplayWidth)) continue;
        c.rows[static_cast<std::size_t>(y)] = true;
        const std::size_t rowFirst = c.runs.size();
        // Far enough left that a change in column 0 already exceeds the gap (0 + 17 > 16). The
        // first change of a row therefore opens a run, and runs.back() below belongs to this row.
        int last = -kGapInARun - 1;
        for (int x = 0; x < kDisplayWidth; ++x) {
            if (a[x] == b[x]) continue;
            // With the last change at column 10, one at 26 extends the run and one at 27 starts
            // another.
            if (x - last > kGapInARun)
                c.runs.push_back({static_cast<std::int16_t>(y), static_cast<std::int16_t>(x), 0});
            c.runs.back().x1 = static_cast<std::int16_t>(x);
            last = x;
        }
        // The row differs, so it has at least one run; they go left to right, so the first holds
        // its lowest column and the last its highest.
        c.x0 = std::min<int>(c.x0, c.runs[rowFirst].x0);
        c.x1 = std::max<int>(c.x1, c.runs.back().x1);
    }
    return c;
}

std::vector<DisplayRect> DisplayChange::boxes() const {
    // Runs that touch a box of the row above (or come within a gap of it)
    // grow it; others start boxes of their own.
    std::vector<DisplayRect> boxes;
    std::size_t rowAbove = 0;  // the first box that can still grow
    for (std::size_t i = 0; i < runs.size();) {
        const int y = runs[i].y;
        for (; i < runs.size() && runs[i].y == y; ++i) {
            const DisplayRect run{runs[i].x0, y, runs[i].x1 - runs[i].x0 + 1, 1};
            bool joined = false;
            for (std::size_t b = rowAbove; b < boxes.size() && !joined; ++b) {
                DisplayRect& box = boxes[b];
                // A box touches this row if it ends on the row above or already on this one. The
                // run joins the first box that passes, so boxes may come to overlap.
                if (box.y + box.h < y || run.x > box.x + box.w + kGapInARun ||
                    run.x + run.w + kGapInARun < box.x)
                    continue;
                box = unite(box, run);
                joined = true;
            }
            if (!joined) boxes.push_back(run);
        }
        // Boxes that no run of this row reached are done.
        std::size_t keep = rowAbove;
        // Swaps finished boxes in front of rowAbove, where later rows no longer look. At row 10 a
        // box ending on row 9 is finished, as a run on row 11 cannot touch it. The swaps mean the
        // boxes are not kept in top-to-bottom order.
        for (std::size_t b = rowAbove; b < boxes.size(); ++b)
            if (boxes[b].y + boxes[b].h - 1 < y) std::swap(boxes[keep++], boxes[b]);
        rowAbove = keep;
    }
    // Too many: join the two whose joint box adds the fewest pixels, until
    // few enough are left.
    while (boxes.size() > kMostChangeBoxes) {
        std::size_t bestA = 0, bestB = 1;
        long bestCost = -1;
        for (std::size_t a = 0; a < boxes.size(); ++a)
            for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                const long cost = area(unite(boxes[a], boxes[b])) - area(boxes[a]) - area(boxes[b]);
                if (bestCost < 0 || cost < bestCost) bestA = a, bestB = b, bestCost = cost;
            }
        boxes[bestA] = unite(boxes[bestA], boxes[bestB]);
        // bestB is greater than bestA, so erasing it does not move the joined box.
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
    return boxes;
}

DisplayChange DisplayChange::within(const DisplayRect& box) const {
    DisplayChange part;
    for (const Run& r : runs) {
        if (r.y < box.y || r.y >= box.y + box.h || r.x1 < box.x || r.x0 >= box.x + box.w) continue;
        // A box at x = 10 with w = 5 covers columns 10 to 14, so a run from 0 to 12 is cut to 10
        // to 12.
        const Run clipped{r.y, static_cast<std::int16_t>(std::max<int>(r.x0, box.x)),
                          static_cast<std::int16_t>(std::min<int>(r.x1, box.x + box.w - 1))};
        part.rows[static_cast<std::size_t>(r.y)] = true;
        part.runs.push_back(clipped);
        part.x0 = std::min<int>(part.x0, clipped.x0);
        part.x1 = std::max<int>(part.x1, clipped.x1);
    }
    return part;
}

}  // namespace zarkon

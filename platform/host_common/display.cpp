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
    const std::int64_t w = width, h = height;
    DisplayRect r;
    if (w * kAspectHeight >= h * kAspectWidth) {  // wider than 4:3: bars left and right
        r.h = height;
        r.w = static_cast<int>(std::min<std::int64_t>(w, (h * kAspectWidth + 1) / kAspectHeight));
    } else {  // taller: bars above and below
        r.w = width;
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
            const std::size_t i = row + static_cast<std::size_t>(x);
            std::memcpy(rgba + 4 * i, colours[videoMemory[i]].data(), 4);
        }
    }
}

bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t wa, wb;
        std::memcpy(&wa, a + i, 8);
        std::memcpy(&wb, b + i, 8);
        if (wa != wb) return false;
    }
    for (; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

DisplayChange DisplayChange::between(const std::uint8_t* before, const std::uint8_t* after) {
    DisplayChange c;
    for (int y = 0; y < kDisplayHeight; ++y) {
        const std::uint8_t* a = before + y * kDisplayWidth;
        const std::uint8_t* b = after + y * kDisplayWidth;
        if (sameBytes(a, b, kDisplayWidth)) continue;
        c.rows[static_cast<std::size_t>(y)] = true;
        int x0 = 0, x1 = kDisplayWidth - 1;
        while (a[x0] == b[x0]) ++x0;
        while (a[x1] == b[x1]) --x1;
        c.x0 = std::min(c.x0, x0);
        c.x1 = std::max(c.x1, x1);
    }
    return c;
}

}  // namespace zarkon

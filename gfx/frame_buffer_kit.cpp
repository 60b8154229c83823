#include "gfx/frame_buffer_kit.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zarkon {

namespace {

constexpr std::int32_t kSurfaceEnd = kScreenBytes;

constexpr std::array<std::uint16_t, kScreenHeight> makeRowOffsets() {
    std::array<std::uint16_t, kScreenHeight> rows{};
    for (int y = 0; y < kScreenHeight; ++y)
        rows[static_cast<std::size_t>(y)] = static_cast<std::uint16_t>(y * kScreenWidth);
    return rows;
}

// Byte of (x, y) on the linear surface. Rows outside the screen have no
// table entry; their offset is still 320 * y, so such pixels land before
// byte 0 or after byte 63999 and are dropped by the callers.
std::int32_t surfaceOffset(std::int16_t x, std::int16_t y) {
    if (y >= 0 && y < kScreenHeight)
        return static_cast<std::int32_t>(FrameBufferKit::rowOffset[static_cast<std::size_t>(y)]) +
               x;
    return static_cast<std::int32_t>(y) * kScreenWidth + x;
}

// The part [first, first + count) of a run of `length` bytes starting at
// surface byte `start` that lies inside the surface.
struct Span {
    std::int32_t first = 0;
    std::int32_t count = 0;
};

Span insideSurface(std::int32_t start, std::int32_t length) {
    const std::int32_t from = std::max<std::int32_t>(start, 0);
    const std::int32_t to = std::min<std::int32_t>(start + length, kSurfaceEnd);
    if (to <= from) return {};
    return {from - start, to - from};
}

std::uint8_t lowByte(std::int16_t colour) { return static_cast<std::uint8_t>(colour & 0xFF); }

}  // namespace

const std::array<std::uint16_t, kScreenHeight> FrameBufferKit::rowOffset = makeRowOffsets();

FrameBufferKit::FrameBufferKit(Pc& pc) : pc_(pc), target_(&pc.videoMemory()) {}

void FrameBufferKit::setGraphicsMode() {
    pc_.setVideoMode(0x13);
    target_ = &pc_.videoMemory();
}

void FrameBufferKit::setTextMode() { pc_.setVideoMode(3); }

void FrameBufferKit::setDrawTarget(ScreenBuffer& buffer) { target_ = &buffer; }

ScreenBuffer& FrameBufferKit::drawTarget() { return *target_; }

bool FrameBufferKit::drawTargetIsVideoMemory() const { return target_ == &pc_.videoMemory(); }

void FrameBufferKit::clearTarget(std::int16_t colour) { target_->fill(lowByte(colour)); }

void FrameBufferKit::clearTargetRows(std::int16_t rows, std::int16_t colour) {
    const Span s = insideSurface(0, static_cast<std::int32_t>(rows) * kScreenWidth);
    std::memset(target_->data(), lowByte(colour), static_cast<std::size_t>(s.count));
}

void FrameBufferKit::flipToScreen() {
    // Also when the target is video memory itself: the copy is what costs
    // the frame its emulated time and tells the display to refresh.
    pc_.writeVideoMemory(0, target_->data(), kScreenBytes);
}

void FrameBufferKit::flipToScreenSynced() {
    waitForRetrace();
    flipToScreen();
}

void FrameBufferKit::flipRows(std::int16_t rows) {
    const Span s = insideSurface(0, static_cast<std::int32_t>(rows) * kScreenWidth);
    pc_.writeVideoMemory(0, target_->data(), static_cast<std::size_t>(s.count));
}

void FrameBufferKit::flipRowsSynced(std::int16_t rows) {
    waitForRetrace();
    flipRows(rows);
}

void FrameBufferKit::flipRect(std::int16_t x, std::int16_t y, std::int16_t width,
                              std::int16_t height) {
    if (width <= 0) return;
    const std::int32_t start = surfaceOffset(x, y);
    for (std::int32_t row = 0; row < height; ++row) {
        const std::int32_t rowStart = start + row * kScreenWidth;
        if (rowStart >= kSurfaceEnd) break;
        const Span s = insideSurface(rowStart, width);
        if (s.count == 0) continue;
        const auto at = static_cast<std::size_t>(rowStart + s.first);
        pc_.writeVideoMemory(at, target_->data() + at, static_cast<std::size_t>(s.count));
    }
}

void FrameBufferKit::flipRectSynced(std::int16_t x, std::int16_t y, std::int16_t width,
                                    std::int16_t height) {
    waitForRetrace();
    flipRect(x, y, width, height);
}

void FrameBufferKit::fillRect(std::int16_t x, std::int16_t y, std::int16_t width,
                              std::int16_t height, std::int16_t colour) {
    if (width <= 0) return;
    const std::uint8_t c = lowByte(colour);
    const std::int32_t start = surfaceOffset(x, y);
    for (std::int32_t row = 0; row < height; ++row) {
        const std::int32_t rowStart = start + row * kScreenWidth;
        if (rowStart >= kSurfaceEnd) break;
        const Span s = insideSurface(rowStart, width);
        if (s.count > 0)
            std::memset(target_->data() + rowStart + s.first, c, static_cast<std::size_t>(s.count));
    }
}

void FrameBufferKit::fillRow(std::int16_t y, std::int16_t x, std::int16_t length,
                             std::int16_t colour) {
    fillRect(x, y, length, 1, colour);
}

void FrameBufferKit::putPixel(std::int16_t x, std::int16_t y, std::int16_t colour) {
    const std::int32_t at = surfaceOffset(x, y);
    if (at >= 0 && at < kSurfaceEnd) (*target_)[static_cast<std::size_t>(at)] = lowByte(colour);
}

std::uint8_t FrameBufferKit::getPixel(std::int16_t x, std::int16_t y) {
    const std::int32_t at = surfaceOffset(x, y);
    if (at >= 0 && at < kSurfaceEnd) return (*target_)[static_cast<std::size_t>(at)];
    return 0;
}

void FrameBufferKit::blit(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                          const std::uint8_t* source) {
    if (width <= 0) return;
    const std::int32_t start = surfaceOffset(x, y);
    for (std::int32_t row = 0; row < height; ++row) {
        const std::int32_t rowStart = start + row * kScreenWidth;
        if (rowStart >= kSurfaceEnd) break;
        const Span s = insideSurface(rowStart, width);
        if (s.count > 0)
            std::memmove(target_->data() + rowStart + s.first,
                         source + static_cast<std::ptrdiff_t>(row) * width + s.first,
                         static_cast<std::size_t>(s.count));
    }
}

#ifdef __SSE2__
namespace {

// A masked row of at least 8 bytes. Sprites are 5 to 20 pixels wide. A row is
// done in pieces of 8 or 16 bytes; the last piece may overlap the one before.
// It is worked out first, from the row as it was, and stored last: a masked
// copy gives the overlapping bytes the same value either way.
void maskedRowWide(std::uint8_t* to, const std::uint8_t* from, std::int32_t count) {
    auto masked = [](__m128i src, __m128i dst) {
        const __m128i blank = _mm_cmpeq_epi8(src, _mm_setzero_si128());
        return _mm_or_si128(_mm_and_si128(blank, dst), _mm_andnot_si128(blank, src));
    };
    if (count <= 16) {  // the first and the last eight, in one register
        auto pair = [count](const std::uint8_t* p) {
            std::uint64_t first, last;
            std::memcpy(&first, p, 8);
            std::memcpy(&last, p + count - 8, 8);
            return _mm_set_epi64x(static_cast<long long>(last), static_cast<long long>(first));
        };
        const __m128i r = masked(pair(from), pair(to));
        const auto first = static_cast<std::uint64_t>(_mm_cvtsi128_si64(r));
        const auto last = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(r, r)));
        std::memcpy(to, &first, 8);
        std::memcpy(to + count - 8, &last, 8);
        return;
    }
    auto load = [](const std::uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    const __m128i last = masked(load(from + count - 16), load(to + count - 16));
    for (std::int32_t i = 0; i + 16 < count; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), masked(load(from + i), load(to + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + count - 16), last);
}

}  // namespace
#endif

void FrameBufferKit::blitMasked(std::int16_t x, std::int16_t y, std::int16_t width,
                                std::int16_t height, const std::uint8_t* source) {
    if (width <= 0 || height <= 0) return;
    auto maskedRow = [](std::uint8_t* to, const std::uint8_t* from, std::int32_t count) {
#ifdef __SSE2__
        if (count >= 8) return maskedRowWide(to, from, count);
#endif
        for (std::int32_t i = 0; i < count; ++i) to[i] = from[i] != 0 ? from[i] : to[i];
    };
    const std::int32_t start = surfaceOffset(x, y);
    if (start >= 0 && start + (height - 1) * kScreenWidth + width <= kSurfaceEnd) {
        std::uint8_t* to = target_->data() + start;
        for (std::int32_t row = 0; row < height; ++row, to += kScreenWidth, source += width)
            maskedRow(to, source, width);
        return;
    }
    for (std::int32_t row = 0; row < height; ++row) {
        const std::int32_t rowStart = start + row * kScreenWidth;
        if (rowStart >= kSurfaceEnd) break;
        const Span s = insideSurface(rowStart, width);
        if (s.count == 0) continue;
        maskedRow(target_->data() + rowStart + s.first,
                  source + static_cast<std::ptrdiff_t>(row) * width + s.first, s.count);
    }
}

void FrameBufferKit::drawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                              std::int16_t colour, ScreenBuffer& buffer) {
    const std::uint8_t c = lowByte(colour);
    std::int32_t dy = static_cast<std::int32_t>(y2) - y1;
    std::int32_t rowStep = kScreenWidth;
    if (dy < 0) {
        rowStep = -kScreenWidth;
        dy = -dy;
    }
    std::int32_t dx = static_cast<std::int32_t>(x2) - x1;
    std::int32_t colStep = 1;
    if (dx < 0) {
        colStep = -1;
        dx = -dx;
    }
    std::int32_t p = static_cast<std::int32_t>(y1) * kScreenWidth + x1;
    if (dy == 0) {
        // A row (the status bars): the same pixels as the steps below, in one fill.
        const std::int32_t first = std::max<std::int32_t>(0, colStep > 0 ? p : p - dx);
        const std::int32_t end =
            std::min<std::int32_t>(kSurfaceEnd, (colStep > 0 ? p + dx : p) + 1);
        if (first < end) std::fill(buffer.begin() + first, buffer.begin() + end, c);
        return;
    }
    // The error term starts at 0, not at half a step: the minor axis steps
    // late, and a line drawn backwards is not the same set of pixels.
    std::uint16_t acc = 0;
    auto plot = [&](std::int32_t at) {
        if (at >= 0 && at < kSurfaceEnd) buffer[static_cast<std::size_t>(at)] = c;
    };
    if (dx >= dy) {
        for (std::int32_t i = 0; i <= dx; ++i) {
            plot(p);
            p += colStep;
            acc = static_cast<std::uint16_t>(acc + dy);
            if (acc >= dx) {
                acc = static_cast<std::uint16_t>(acc - dx);
                p += rowStep;
            }
        }
    } else {
        for (std::int32_t i = 0; i <= dy; ++i) {
            plot(p);
            p += rowStep;
            acc = static_cast<std::uint16_t>(acc + dx);
            if (acc >= dy) {
                acc = static_cast<std::uint16_t>(acc - dy);
                p += colStep;
            }
        }
    }
}

void FrameBufferKit::copyScreenBuffer(const ScreenBuffer& source, ScreenBuffer& destination) {
    if (&source != &destination) destination = source;
}

void FrameBufferKit::waitForRetrace() {
    // First let a retrace in progress end, so we return at the start of one.
    while (pc_.in(0x3DA) & 0x08) {
    }
    while (!(pc_.in(0x3DA) & 0x08)) {
    }
}

}  // namespace zarkon

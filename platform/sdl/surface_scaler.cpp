#include "platform/sdl/surface_scaler.h"

#include <algorithm>
#include <cstring>

namespace zarkon {

void SurfaceScaler::scale(const std::uint8_t* videoMemory, const std::uint32_t* colours,
                          std::uint8_t* pixels, int pitch, int width, int height,
                          const DisplayRect& dest) {
    if (dest.w <= 0 || dest.h <= 0) return;
    if (mappedWidth_ != dest.w) {
        sourceColumn_.resize(static_cast<std::size_t>(dest.w));
        for (int x = 0; x < dest.w; ++x)
            sourceColumn_[static_cast<std::size_t>(x)] =
                static_cast<std::uint16_t>(static_cast<std::int64_t>(x) * kDisplayWidth / dest.w);
        mappedWidth_ = dest.w;
    }
    // The visible part of dest.
    const int x0 = std::max(0, -dest.x), x1 = std::min(dest.w, width - dest.x);
    const int y0 = std::max(0, -dest.y), y1 = std::min(dest.h, height - dest.y);
    if (x0 >= x1 || y0 >= y1) return;
    const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t);

    int expandedSource = -1;
    const std::uint8_t* expandedRow = nullptr;
    for (int y = y0; y < y1; ++y) {
        const int sourceRow =
            static_cast<int>(static_cast<std::int64_t>(y) * kDisplayHeight / dest.h);
        std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(dest.y + y) * pitch +
                            static_cast<std::ptrdiff_t>(dest.x + x0) * 4;
        if (sourceRow == expandedSource) {
            std::memcpy(row, expandedRow, rowBytes);
            continue;
        }
        const std::uint8_t* source = videoMemory + sourceRow * kDisplayWidth;
        auto* out = reinterpret_cast<std::uint32_t*>(row);
        const std::uint16_t* column = sourceColumn_.data() + x0;
        for (int x = 0; x < x1 - x0; ++x) out[x] = colours[source[column[x]]];
        expandedSource = sourceRow;
        expandedRow = row;
    }
}

}  // namespace zarkon

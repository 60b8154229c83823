/*
 * Enlarges the 8-bit display into a buffer of 32-bit pixels. Tables of taps, one for the columns
 * and one for the rows, say which one or two source pixels a screen pixel takes and how they are
 * mixed. scale() brings the tables up to date, has expand() turn source rows into colours at
 * screen width, and then copies or mixes those rows downwards. The rectangles it returns are the
 * parts it wrote, which the caller has to show.
 */
#include "platform/sdl/surface_scaler.h"

#include <algorithm>
#include <cstring>

namespace zarkon {

namespace {

// `a` and `b` mixed by `weight` / 256, each byte on its own; never outside
// the two.
inline std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    // `weight` must be 0 to 256. Two bytes are worked on at once, with a free byte above each for
    // the product: at most 255 * 256 + 128 = 65408, so nothing carries into the neighbour. Bytes
    // 100 and 200 at weight 64 give (19200 + 12800 + 128) >> 8 = 125.
    const std::uint32_t keep = 256 - weight;
    constexpr std::uint32_t kHalf = 0x00800080u;  // rounds each byte to nearest
    const std::uint32_t rb =
        (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight + kHalf) >> 8) & 0x00FF00FFu;
    // The other two bytes are shifted down for the product, which leaves the result 8 bits up,
    // where it belongs; no shift back is needed.
    const std::uint32_t ag =
        ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight + kHalf)) &
        0xFF00FF00u;
    return rb | ag;
}

inline std::uint32_t tapColour(const ScaleTap& t, const std::uint8_t* source,
                               const std::uint32_t* colours) {
    // The palette is applied before mixing, since a mean of two colour numbers would be an
    // unrelated colour.
    const std::uint32_t a = colours[source[t.first]];
    return t.weight == 0 ? a : blend(a, colours[source[t.second]], t.weight);
}

}  // namespace

std::vector<ScaleTap> nearestTaps(int size, int sources) {
    std::vector<ScaleTap> taps(static_cast<std::size_t>(std::max(0, size)));
    for (int i = 0; i < size; ++i) {
        // Rounds down, so the result stays below `sources`: 480 pixels from 320 begin with sources
        // 0, 0, 1, 2. The product is taken in 64 bits so that it cannot overflow.
        const auto s = static_cast<std::uint16_t>(static_cast<std::int64_t>(i) * sources / size);
        taps[static_cast<std::size_t>(i)] = {s, s, 0};
    }
    return taps;
}

// The source is enlarged by whole blocks, then fitted to `size` with a linear filter, so only
// pixels across a block edge are mixed. With 2 sources, block 2 and size 5, the pixels take source
// 0, 0, half of each, 1, 1: the middle one is at 15 / 10, between enlarged pixels 1 and 2, with
// weight 128.
std::vector<ScaleTap> sharpTaps(int size, int sources, int block) {
    std::vector<ScaleTap> taps(static_cast<std::size_t>(std::max(0, size)));
    if (size <= 0 || sources <= 0 || block <= 0) return taps;
    // A screen pixel's centre in the enlarged image is at
    // (i + 0.5) * enlarged / size - 0.5, here times 2 * size so that it stays
    // whole; past either end it takes the end pixel, as a GPU's clamped
    // linear filter does.
    const std::int64_t enlarged = static_cast<std::int64_t>(sources) * block;
    const std::int64_t scale = 2 * static_cast<std::int64_t>(size);
    for (int i = 0; i < size; ++i) {
        const std::int64_t at =
            std::clamp<std::int64_t>((2 * i + 1) * enlarged - size, 0, (enlarged - 1) * scale);
        const std::int64_t left = at / scale;
        const std::int64_t right = std::min(left + 1, enlarged - 1);
        const std::int64_t weight = ((at % scale) * 256 + scale / 2) / scale;
        ScaleTap& t = taps[static_cast<std::size_t>(i)];
        t.first = static_cast<std::uint16_t>(left / block);
        t.second = static_cast<std::uint16_t>(right / block);
        if (t.first == t.second || weight == 0) {
            t.second = t.first;
        } else if (weight >= 256) {
            // Rounding can bring the weight up to 256, which is the right-hand pixel alone; it is
            // stored as a plain copy.
            t.first = t.second;
        } else {
            t.weight = static_cast<std::uint16_t>(weight);
        }
    }
    return taps;
}

void SurfaceScaler::Axis::update(int newSize, int sources, int newBlock) {
    // `sources` is not compared, so an Axis must be given the same count on each call, as scale()
    // does.
    if (newSize == size && newBlock == block) return;
    taps = newBlock == 0 ? nearestTaps(newSize, sources) : sharpTaps(newSize, sources, newBlock);
    size = newSize;
    block = newBlock;
}

const std::uint32_t* SurfaceScaler::expand(const std::uint8_t* videoMemory,
                                           const std::uint32_t* colours, int sourceRow, int keep,
                                           int x0, int x1) {
    // Neighbouring screen rows often need the same source rows, so the last two stay expanded. The
    // slots are known by row number alone, which is why scale() empties them when colours or
    // columns may have changed.
    for (int slot = 0; slot < 2; ++slot)
        if (expandedRow_[slot] == sourceRow) return expanded_[slot].data();
    // The caller still reads the row `keep`, so the other slot is overwritten.
    const int slot = expandedRow_[0] == keep ? 1 : 0;
    std::vector<std::uint32_t>& row = expanded_[slot];
    row.resize(static_cast<std::size_t>(x1 - x0));
    const std::uint8_t* source = videoMemory + sourceRow * kDisplayWidth;
    const ScaleTap* taps = columns_.taps.data() + x0;
    for (int x = 0; x < x1 - x0; ++x)
        row[static_cast<std::size_t>(x)] = tapColour(taps[x], source, colours);
    expandedRow_[slot] = sourceRow;
    return row.data();
}

std::vector<DisplayRect> SurfaceScaler::scale(const std::uint8_t* videoMemory,
                                              const std::uint32_t* colours, std::uint8_t* pixels,
                                              int pitch, int width, int height,
                                              const DisplayRect& dest, int blockX, int blockY,
                                              const DisplayChange* change) {
    std::vector<DisplayRect> written;
    if (dest.w <= 0 || dest.h <= 0 || (change != nullptr && !change->any())) return written;
    const bool sharp = blockX > 0 && blockY > 0;
    columns_.update(dest.w, kDisplayWidth, sharp ? blockX : 0);
    rows_.update(dest.h, kDisplayHeight, sharp ? blockY : 0);
    // The visible part of dest.
    int x0 = std::max(0, -dest.x), x1 = std::min(dest.w, width - dest.x);
    // With dest.y = -20, dest.h = 240 and a height of 200, rows 20 up to 220 of dest are visible.
    const int y0 = std::max(0, -dest.y), y1 = std::min(dest.h, height - dest.y);
    if (change != nullptr) {
        // The screen columns that show the changed ones (taps only grow).
        while (x0 < x1 && columns_.taps[static_cast<std::size_t>(x0)].second < change->x0) ++x0;
        while (x1 > x0 && columns_.taps[static_cast<std::size_t>(x1 - 1)].first > change->x1) --x1;
    }
    if (x0 >= x1 || y0 >= y1) return written;
    const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t);

    // A new frame: what was expanded belongs to the last one.
    expandedRow_[0] = expandedRow_[1] = -1;
    for (int y = y0; y < y1; ++y) {
        const ScaleTap& t = rows_.taps[static_cast<std::size_t>(y)];
        // A mixed row is drawn again when either of its two sources changed.
        if (change != nullptr && !change->rows[t.first] && !change->rows[t.second]) continue;
        auto* out = reinterpret_cast<std::uint32_t*>(
            pixels + static_cast<std::ptrdiff_t>(dest.y + y) * pitch +
            static_cast<std::ptrdiff_t>(dest.x + x0) * 4);
        // Adjoining rows grow the last rectangle; a skipped row makes the next one start a new
        // rectangle.
        if (!written.empty() && written.back().y + written.back().h == dest.y + y)
            ++written.back().h;
        else
            written.push_back({dest.x + x0, dest.y + y, x1 - x0, 1});
        const std::uint32_t* first = expand(videoMemory, colours, t.first, -1, x0, x1);
        if (t.weight == 0) {
            std::memcpy(out, first, rowBytes);
            continue;
        }
        // Passing t.first as `keep` protects the row that `first` points to.
        const std::uint32_t* second = expand(videoMemory, colours, t.second, t.first, x0, x1);
        for (int x = 0; x < x1 - x0; ++x) out[x] = blend(first[x], second[x], t.weight);
    }
    return written;
}

}  // namespace zarkon

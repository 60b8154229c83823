/*
 * Collapses the pixels into a list of distinct colours with counts, cuts that list into boxes,
 * averages each box into one result colour and then maps the pixels to those colours. The boxes
 * are index ranges into the one shared list: a cut sorts and divides only its own range, so
 * together they keep covering the list without overlap. The last step sorts the whole list again
 * for searching, after which the boxes no longer describe it, so the averages have to be taken
 * first.
 */
#include "tools/asset_builder/colour_quantizer.h"

#include <algorithm>
#include <array>

namespace zarkon {
namespace {

// One distinct colour: c is indexed by axis, packed is the key for sorting and searching, and
// count is the number of pixels that have it.
struct CountedColour {
    std::array<int, 3> c;
    std::uint32_t packed;
    std::uint32_t count;
};

// A half-open range of the colour list. axis, range and pixels are valid only after measure(),
// which has to run again whenever begin or end changes.
struct Box {
    std::size_t begin, end;  // into the colour list
    int axis = 0;
    int range = 0;
    std::uint64_t pixels = 0;
};

std::uint32_t pack(const Rgb& c) {
    // Red ends up in the highest bits, so {1, 2, 3} gives 0x010203 and sorting by the number
    // orders by red, then green, then blue.
    return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

// Finds the axis with the widest spread and the pixel total. The comparison below is strict, so on
// equal spreads red wins over green and green over blue.
void measure(Box& box, const std::vector<CountedColour>& colours) {
    std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
    box.pixels = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], colours[i].c[a]);
            high[a] = std::max(high[a], colours[i].c[a]);
        }
        box.pixels += colours[i].count;
    }
    box.axis = 0;
    box.range = high[0] - low[0];
    for (int a = 1; a < 3; ++a) {
        if (high[a] - low[a] > box.range) {
            box.axis = a;
            box.range = high[a] - low[a];
        }
    }
}

// Distance weighted for the eye: green counts most, blue least.
int distance(const std::array<int, 3>& a, const Rgb& b) {
    // Squares without a root are enough for comparing. The largest value, 9 * 255 * 255 = 585225,
    // fits easily in an int.
    const int dr = a[0] - b.r, dg = a[1] - b.g, db = a[2] - b.b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace

QuantizedPicture quantizeColours(const std::vector<Rgb>& pixels, int colourCount) {
    std::vector<std::uint32_t> packed(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) packed[i] = pack(pixels[i]);
    // The sorted copy brings equal colours together for counting; packed keeps the picture's order
    // for the final mapping.
    std::vector<std::uint32_t> sorted = packed;
    std::sort(sorted.begin(), sorted.end());

    std::vector<CountedColour> colours;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i;
        while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
        const std::uint32_t p = sorted[i];
        colours.push_back({{int(p >> 16), int((p >> 8) & 0xFF), int(p & 0xFF)},
                           p,
                           static_cast<std::uint32_t>(j - i)});
        i = j;
    }

    std::vector<Box> boxes;
    // An empty picture gets no box and so gives an empty result; this also keeps the averages from
    // dividing by zero.
    if (!colours.empty()) {
        boxes.push_back({0, colours.size()});
        measure(boxes.back(), colours);
    }
    while (static_cast<int>(boxes.size()) < colourCount) {
        // Split the box that spans the widest range over the most pixels.
        std::size_t best = boxes.size();
        std::uint64_t bestScore = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            // A box with a single colour cannot be cut. When only such boxes are left, the loop
            // ends with fewer colours than asked for.
            if (boxes[b].end - boxes[b].begin < 2) continue;
            const std::uint64_t score =
                static_cast<std::uint64_t>(boxes[b].range) * boxes[b].pixels;
            // best equal to boxes.size() means that none is chosen yet. The strict comparison
            // leaves a tie with the earlier box.
            if (best == boxes.size() || score > bestScore) {
                best = b;
                bestScore = score;
            }
        }
        if (best == boxes.size()) break;
        Box& box = boxes[best];
        const int axis = box.axis;
        std::sort(colours.begin() + static_cast<std::ptrdiff_t>(box.begin),
                  colours.begin() + static_cast<std::ptrdiff_t>(box.end),
                  [axis](const CountedColour& a, const CountedColour& b) {
                      // std::sort does not keep equal elements in order, so packed settles ties
                      // and makes the order unique.
                      return a.c[axis] != b.c[axis] ? a.c[axis] < b.c[axis] : a.packed < b.packed;
                  });
        std::uint64_t seen = 0;
        std::size_t split = box.begin + 1;
        // Cuts after the colour that brings the count to half the pixels. The bound i + 1 <
        // box.end leaves at least one colour for the upper part: counts 1, 1, 6 never reach half
        // of 8 in time, so the cut falls after the second colour.
        for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
            seen += colours[i].count;
            split = i + 1;
            if (seen * 2 >= box.pixels) break;
        }
        // upper has to take the old end before box.end shrinks. The push_back comes last because
        // it may move the vector's storage and leave the reference box dangling.
        Box upper{split, box.end};
        box.end = split;
        measure(box, colours);
        measure(upper, colours);
        boxes.push_back(upper);
    }

    QuantizedPicture result;
    for (const Box& box : boxes) {
        std::array<std::uint64_t, 3> sum{};
        for (std::size_t i = box.begin; i < box.end; ++i) {
            for (int a = 0; a < 3; ++a)
                sum[a] += static_cast<std::uint64_t>(colours[i].c[a]) * colours[i].count;
        }
        Rgb mean;
        // Adding half the divisor rounds to nearest: a sum of 7 over 2 pixels gives (7 + 1) / 2 =
        // 4.
        mean.r = static_cast<std::uint8_t>((sum[0] + box.pixels / 2) / box.pixels);
        mean.g = static_cast<std::uint8_t>((sum[1] + box.pixels / 2) / box.pixels);
        mean.b = static_cast<std::uint8_t>((sum[2] + box.pixels / 2) / box.pixels);
        result.colours.push_back(mean);
    }

    // Nearest colour for each distinct colour, then for each pixel.
    std::sort(colours.begin(), colours.end(),
              [](const CountedColour& a, const CountedColour& b) { return a.packed < b.packed; });
    // Indices are stored as bytes, so colourCount must not exceed 256.
    std::vector<std::uint8_t> nearest(colours.size(), 0);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        int bestDistance = -1;
        for (std::size_t k = 0; k < result.colours.size(); ++k) {
            const int d = distance(colours[i].c, result.colours[k]);
            // On equal distances the colour with the lower index is kept.
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                nearest[i] = static_cast<std::uint8_t>(k);
            }
        }
    }
    result.pixels.resize(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Every pixel's packed value is in the list, so the search lands on an exact match.
        const auto at =
            std::lower_bound(colours.begin(), colours.end(), packed[i],
                             [](const CountedColour& c, std::uint32_t p) { return c.packed < p; });
        result.pixels[i] = nearest[static_cast<std::size_t>(at - colours.begin())];
    }
    return result;
}

}  // namespace zarkon

// What sharp scaling means, written out plainly for the tests to check the
// window's picture against: the display enlarged to whole blocks, and that
// image stretched over the 4:3 area with a linear filter.
#pragma once

#include <algorithm>
#include <cstdint>

namespace zarkon {

// Where screen pixel `i` of `size` falls: the source pixels of the filter's
// two taps (the same one for a pixel inside a block).
struct SharpPlace {
    int first = 0, second = 0;
    double weight = 0;  // how far towards `second`, 0..1
    bool whole() const { return first == second; }
};

inline SharpPlace sharpPlace(int i, int size, int sources, int block) {
    const double enlarged = static_cast<double>(sources) * block;
    const double at = std::clamp((i + 0.5) * enlarged / size - 0.5, 0.0, enlarged - 1);
    const int left = static_cast<int>(at);
    // Right on a pixel of the enlarged image, the filter takes that pixel alone.
    const int right = at == left ? left : std::min(left + 1, static_cast<int>(enlarged) - 1);
    return {left / block, right / block, at - left};
}

// True when each of the `channels` bytes of `got` lies between the lowest
// and highest of that byte among `colours`.
inline bool channelsBetween(const std::uint8_t* got, const std::uint8_t* const* colours, int count,
                            int channels) {
    for (int c = 0; c < channels; ++c) {
        int low = 255, high = 0;
        for (int i = 0; i < count; ++i) {
            low = std::min<int>(low, colours[i][c]);
            high = std::max<int>(high, colours[i][c]);
        }
        if (got[c] < low || got[c] > high) return false;
    }
    return true;
}

}  // namespace zarkon

// Whole numbers read from text a player wrote: a settings file, a command
// line. Only the whole text, in range, counts.
#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

namespace zarkon {

inline bool parseIntInRange(std::string_view text, int low, int high, int& out) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || v < low || v > high) return false;
    out = v;
    return true;
}

}  // namespace zarkon

// The resident font's glyphs as they are drawn: each code, in each style and
// colour, is composed into its cell once and blitted from that copy after.
// The menus draw all their texts again at every pass of their loops.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zarkon {

// All a glyph's cell depends on besides the font.
struct GlyphStyle {
    std::uint8_t code = 0;
    std::uint8_t ink = 0;
    std::uint8_t shade = 0;  // 0 without a shadow
    std::int16_t bold = 0;
    std::int16_t shadowOffset = 0;
    bool italic = false;
};

class GlyphCache {
public:
    // The largest total of cells kept; past it the cache starts again empty.
    static constexpr std::size_t kMostBytes = 256 * 1024;

    // The cell composed before for this style, or nullptr.
    const std::uint8_t* find(const GlyphStyle& style) const;
    // Keeps a copy of a cell just composed; returns the copy.
    const std::uint8_t* keep(const GlyphStyle& style, std::span<const std::uint8_t> cell);
    // Another font is resident: no cell holds any more.
    void clear();

private:
    struct Entry {
        std::uint64_t style;
        std::vector<std::uint8_t> cell;
    };
    std::array<std::vector<Entry>, 256> byCode_;
    std::size_t bytes_ = 0;
};

}  // namespace zarkon

/*
 * Files composed glyph cells by character code, then by a packed style key; keep does not look for
 * duplicates, so find must miss first.
 */
#include "gfx/glyph_cache.h"

namespace zarkon {
namespace {

std::uint64_t styleKey(const GlyphStyle& s) {
    // The code is left out because it picks the list; the 16-bit casts stop a negative value
    // spilling into higher fields.
    return static_cast<std::uint64_t>(s.ink) | static_cast<std::uint64_t>(s.shade) << 8 |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(s.bold)) << 16 |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(s.shadowOffset)) << 32 |
           static_cast<std::uint64_t>(s.italic ? 1 : 0) << 48;
}

}  // namespace

const std::uint8_t* GlyphCache::find(const GlyphStyle& style) const {
    const std::uint64_t key = styleKey(style);
    for (const Entry& e : byCode_[style.code])
        if (e.style == key) return e.cell.data();
    return nullptr;
}

const std::uint8_t* GlyphCache::keep(const GlyphStyle& style, std::span<const std::uint8_t> cell) {
    // This ends every pointer handed out earlier, whereas a growing list moves its entries without
    // moving their cell bytes.
    if (bytes_ + cell.size() > kMostBytes) clear();
    bytes_ += cell.size();
    std::vector<Entry>& entries = byCode_[style.code];
    entries.push_back({styleKey(style), std::vector<std::uint8_t>(cell.begin(), cell.end())});
    return entries.back().cell.data();
}

void GlyphCache::clear() {
    for (std::vector<Entry>& entries : byCode_) entries.clear();
    bytes_ = 0;
}

}  // namespace zarkon

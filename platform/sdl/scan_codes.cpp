/*
 * Turns SDL key positions into set 1 make and break bytes, through a table indexed by scancode.
 */
#include "platform/sdl/scan_codes.h"

#include <array>

namespace zarkon {

namespace {

struct Lookup {
    std::array<Set1Key, SDL_NUM_SCANCODES> keys{};  // code 0: no such key
};

constexpr Lookup buildLookup() {
    Lookup lookup;
    // A key listed twice keeps its last entry. The table is built at compile time, so a key
    // outside the array stops the build.
    for (const ScanCodeEntry& entry : kScanCodeTable) lookup.keys[entry.key] = entry.set1;
    return lookup;
}

constexpr Lookup kLookup = buildLookup();

}  // namespace

std::optional<Set1Key> set1Key(SDL_Scancode key) {
    if (key < 0 || key >= SDL_NUM_SCANCODES) return std::nullopt;
    const Set1Key& found = kLookup.keys[key];
    if (found.code == 0) return std::nullopt;
    return found;
}

void appendMake(Set1Key key, std::vector<std::uint8_t>& out) {
    if (key.extended) out.push_back(kExtendedPrefix);
    out.push_back(key.code);
}

void appendBreak(Set1Key key, std::vector<std::uint8_t>& out) {
    if (key.extended) out.push_back(kExtendedPrefix);
    // The prefix is repeated on release; only the code byte changes, as 0x1E to 0x9E.
    out.push_back(static_cast<std::uint8_t>(key.code | kBreakBit));
}

}  // namespace zarkon

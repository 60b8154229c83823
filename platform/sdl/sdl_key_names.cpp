#include "platform/sdl/sdl_key_names.h"

#include <array>

namespace zarkon {

namespace {

struct Lookup {
    std::array<Set1Key, SDL_NUM_SCANCODES> keys{};  // code 0: no such key
};

constexpr Lookup buildLookup() {
    Lookup lookup;
    for (const SdlKeyName& entry : kSdlKeyNames) {
        const auto set1 = pcKey(entry.pcKey);
        // A name that is not in the PC's key table stops the build here.
        if (!set1) throw "scan code table names a key the PC keyboard lacks";
        lookup.keys[entry.key] = *set1;
    }
    return lookup;
}

constexpr Lookup kLookup = buildLookup();

}  // namespace

std::optional<Set1Key> set1Key(SDL_Scancode key) {
    if (key < 0 || key >= SDL_NUM_SCANCODES) return std::nullopt;
    const Set1Key& found = kLookup.keys[key];
    if (found.make == 0) return std::nullopt;
    return found;
}

std::string_view pcKeyName(SDL_Scancode key) {
    for (const SdlKeyName& entry : kSdlKeyNames)
        if (entry.key == key) return entry.pcKey;
    return {};
}

}  // namespace zarkon

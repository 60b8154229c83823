// settings.ini as a player may have edited it. Whatever it holds, the
// settings read from it are within their ranges, each line not used is said
// in one printable line, and a save, with or without a change, writes a file
// that ends with a line end and reads back to the very settings in force.
// An empty input stands for a missing file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/memory_directory.h"
#include "platform/player_settings/player_settings.h"

namespace {

using namespace zarkon;

bool withinRanges(const PlayerSettings& s) {
    // No size, or both sides of one.
    const bool size =
        (s.windowWidth == 0 && s.windowHeight == 0) ||
        (s.windowWidth >= kSmallestWindowWidth && s.windowWidth <= kLargestWindowSide &&
         s.windowHeight >= kSmallestWindowHeight && s.windowHeight <= kLargestWindowSide);
    bool gamepad = s.gamepad.size() <= 64;
    for (char c : s.gamepad)
        gamepad =
            gamepad && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
    bool keys = true;
    for (const GameKeyInfo& k : kGameKeys)
        keys = keys && (!s.keys.keysOf(k.key).empty() || k.key == GameKey::enter);
    return size && gamepad && keys && s.volume >= 0 && s.volume <= 100;
}

// Shown to the player after the file's name: one line, no escape sequences.
bool printableLine(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') return false;
    return !text.empty();
}

bool readsBackAs(const std::string& text, const PlayerSettings& now) {
    return !text.empty() && (text.back() == '\n' || text.back() == '\r') &&
           readPlayerSettings(text).settings == now;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::silenceGameMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const SettingsRead parsed = readPlayerSettings(text);
    FUZZ_CHECK(withinRanges(parsed.settings));
    for (const std::string& p : parsed.problems) FUZZ_CHECK(printableLine(p));

    // As the program reads it from the player's files: a file over the
    // limit is read up to it, never replaced by the defaults.
    fuzzing::MemoryDirectory files;
    if (size > 0) files.put(kPlayerSettingsFile, std::span<const std::uint8_t>(data, size));
    const SettingsRead loaded = loadPlayerSettings(files);
    FUZZ_CHECK(withinRanges(loaded.settings));
    FUZZ_CHECK(loaded.cut == (size > kPlayerSettingsFileLimit));
    if (!loaded.cut) FUZZ_CHECK(loaded.settings == parsed.settings);

    // Saved as it is, and saved with the changes a run makes.
    FUZZ_CHECK(readsBackAs(settingsText(loaded, loaded.settings), loaded.settings));
    PlayerSettings changed = loaded.settings;
    changed.volume = changed.volume == 100 ? 35 : 100;
    changed.fullScreen = !changed.fullScreen;
    changed.windowWidth = 1280;
    changed.windowHeight = 960;
    std::string why;
    changed.keys.bind("fire", "KeyJ", why);
    FUZZ_CHECK(readsBackAs(settingsText(loaded, changed), changed));

    if (loaded.cut) return 0;  // not saved over
    FUZZ_CHECK(savePlayerSettings(files, loaded, changed));
    const auto saved = files.readFile(kPlayerSettingsFile, kPlayerSettingsFileLimit * 2);
    FUZZ_CHECK(static_cast<bool>(saved));
    FUZZ_CHECK(loadPlayerSettings(files).settings == changed);
    return 0;
}

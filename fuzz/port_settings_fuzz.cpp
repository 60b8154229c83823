// settings.ini as a player may have edited it. Whatever it holds, the
// settings read from it are within their ranges (or the defaults, with one
// printable line saying why), and saving them and reading them back gives
// the same settings without a word. An empty input stands for a missing file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/memory_directory.h"
#include "platform/host_common/port_settings.h"

namespace {

using namespace zarkon;

bool withinRanges(const PortSettings& s) {
    // No size, or both sides of one.
    const bool size =
        (s.windowWidth == 0 && s.windowHeight == 0) ||
        (s.windowWidth >= kSmallestWindowWidth && s.windowWidth <= kLargestWindowSide &&
         s.windowHeight >= kSmallestWindowHeight && s.windowHeight <= kLargestWindowSide);
    bool gamepad = s.gamepad.size() <= 64;
    for (char c : s.gamepad)
        gamepad =
            gamepad && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
    return size && gamepad && s.volume >= 0 && s.volume <= 100;
}

// Shown to the player after the file's name: one line, no escape sequences.
bool printableLine(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::silenceGameMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::string problem;
    const PortSettings parsed = parsePortSettings(text, problem);
    FUZZ_CHECK(withinRanges(parsed));
    if (!problem.empty()) {
        FUZZ_CHECK(parsed == PortSettings{});
        FUZZ_CHECK(printableLine(problem));
    }

    // As the program reads it from the player's files: a file too large to
    // be settings gives the defaults, as an unusable one does.
    fuzzing::MemoryDirectory files;
    if (size > 0) files.put(kPortSettingsFile, std::span<const std::uint8_t>(data, size));
    const PortSettings loaded = loadPortSettings(files);
    FUZZ_CHECK(withinRanges(loaded));
    if (size == 0 || size > kPortSettingsFileLimit)
        FUZZ_CHECK(loaded == PortSettings{});
    else
        FUZZ_CHECK(loaded == parsed);

    FUZZ_CHECK(savePortSettings(files, loaded));
    const auto saved = files.readFile(kPortSettingsFile, kPortSettingsFileLimit);
    FUZZ_CHECK(static_cast<bool>(saved));
    const std::string savedText(saved->begin(), saved->end());
    std::string again;
    // A key line that was passed over is not written back: the settings
    // read again are the same, without its problem.
    PortSettings kept = loaded;
    kept.keyProblems.clear();
    FUZZ_CHECK(parsePortSettings(savedText, again) == kept);
    FUZZ_CHECK(again.empty());
    FUZZ_CHECK(loadPortSettings(files) == kept);
    return 0;
}

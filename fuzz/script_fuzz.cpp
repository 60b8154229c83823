// Scripts of headless runs as anybody may write them. A script is either
// refused with a message naming its line, or read into a timeline that the
// runner can trust: in time order, nothing after its end, stick positions in
// range, buttons 1 or 2, screenshot names that stay in the shots directory.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz/fuzz_check.h"
#include "platform/headless/script.h"

namespace {

using namespace zarkon;

constexpr std::string_view kSource = "fuzz.txt";

// A name that stays inside the shots directory: letters, digits, '-', '_'
// and '.' only, ending in ".png" in any case.
bool plainPngName(const std::string& name) {
    if (name.size() < 4) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

void checkTimeline(const Script& script, int lines) {
    std::uint64_t lastMicros = 0;
    int lastLine = 1;
    for (const ScriptEvent& e : expandedEvents(script)) {
        FUZZ_CHECK(e.micros >= lastMicros);
        FUZZ_CHECK(e.micros <= script.endMicros);
        FUZZ_CHECK(e.line >= lastLine && e.line <= lines);
        lastMicros = e.micros;
        lastLine = e.line;
        switch (e.kind) {
            case ScriptEvent::Kind::Keys:
                // One code, or a grey key's 0xE0 prefix and its code.
                FUZZ_CHECK(e.scanCodes.size() == 1 ||
                           (e.scanCodes.size() == 2 && e.scanCodes[0] == 0xE0));
                FUZZ_CHECK(e.scanCodes.back() != 0xE0);
                break;
            case ScriptEvent::Kind::Stick:
                FUZZ_CHECK(std::isfinite(e.x) && e.x >= -1.0f && e.x <= 1.0f);
                FUZZ_CHECK(std::isfinite(e.y) && e.y >= -1.0f && e.y <= 1.0f);
                break;
            case ScriptEvent::Kind::Button:
                FUZZ_CHECK(e.button == 1 || e.button == 2);
                break;
            case ScriptEvent::Kind::Shot:
                FUZZ_CHECK(plainPngName(e.shotFile));
                break;
            case ScriptEvent::Kind::Quit:
            case ScriptEvent::Kind::Type:  // never left in the expanded timeline
                FUZZ_CHECK(e.kind == ScriptEvent::Kind::Quit);
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 1;
    for (char c : text) lines += c == '\n';

    std::string error;
    const auto script = parseScript(text, kSource, error);
    if (!script) {
        // "fuzz.txt:LINE: what is wrong", LINE one of the script's lines.
        FUZZ_CHECK(error.starts_with(std::string(kSource) + ":"));
        const char* digits = error.data() + kSource.size() + 1;
        int line = 0;
        const auto [end, fault] = std::from_chars(digits, error.data() + error.size(), line);
        FUZZ_CHECK(fault == std::errc{} && end != digits);
        FUZZ_CHECK(line >= 1 && line <= lines);
        FUZZ_CHECK(std::string_view(end, error.data() + error.size() - end).starts_with(": "));
        FUZZ_CHECK(error.size() > static_cast<std::size_t>(end - error.data()) + 2);
        return 0;
    }
    checkTimeline(*script, lines);

    // One more line after a good script is read on its own: a wait there
    // moves only the end.
    const std::string longer = std::string(text) + "\nwait 5";
    std::string longerError;
    const auto extended = parseScript(longer, kSource, longerError);
    FUZZ_CHECK(extended.has_value());
    FUZZ_CHECK(extended->events.size() == script->events.size());
    FUZZ_CHECK(extended->endMicros == script->endMicros + 5000);
    return 0;
}

// The input script of a headless run: one command a line, read into a
// timeline of events at absolute emulated times (tests/scripts/README.md has
// the language in short).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarkon {

// A tap holds its key this long; `type` waits as long again after each
// release, so that two taps of one key never merge.
inline constexpr std::uint64_t kTapMicros = 30'000;

struct ScriptEvent {
    // Type: a `type` line, kept as its text and turned into its key
    // presses only when the run comes to it (typedKeys), so that a script
    // of long `type` lines takes little memory.
    enum class Kind { Keys, Stick, Button, Shot, Quit, Type };

    std::uint64_t micros = 0;  // emulated time at which it happens
    Kind kind = Kind::Keys;
    int line = 0;  // where it came from in the script

    std::vector<std::uint8_t> scanCodes;  // Keys: what the keyboard sends
    float x = 0.0f;                       // Stick: -1.0 left .. 1.0 right
    float y = 0.0f;                       // Stick: -1.0 up .. 1.0 down
    int button = 0;                       // Button: 1 or 2
    bool down = false;                    // Button: pressed or let go
    std::string shotFile;                 // Shot: a plain file name ending in .png
    std::string typed;                    // Type: the text, every character typable
};

struct Script {
    std::vector<ScriptEvent> events;  // in time order
    std::uint64_t endMicros = 0;      // the time reached by the last line
};

// The key presses of a Type event, in time order: a tap of each
// character's key (with Shift for capitals), kTapMicros held and as long
// again before the next.
std::vector<ScriptEvent> typedKeys(const ScriptEvent& typing);

// Every event of the script, each Type event's key presses in its place.
std::vector<ScriptEvent> expandedEvents(const Script& script);

// Reads a whole script. On a fault, nothing, and `error` reads
// "SOURCE:LINE: what is wrong".
std::optional<Script> parseScript(std::string_view text, std::string_view sourceName,
                                  std::string& error);

// The most a script file may hold, and a line of it; the text of one `type`
// line. A script is a page of key presses: these are far past any real one.
inline constexpr std::uintmax_t kLargestScriptBytes = 1u << 20;
inline constexpr std::size_t kLongestScriptLine = 4096;
inline constexpr std::size_t kLongestTypedText = 1000;

// Reads a script file (a FIFO too) a line at a time; a stop signal ends the
// wait for it. On a fault, nothing, with the reason in `error`.
std::optional<Script> readScriptFile(const std::filesystem::path& file, std::string& error);

}  // namespace zarkon

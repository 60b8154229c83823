/*
 * Turns the text of a script into a list of timed events. Both entry points feed a Parser one line
 * after another and set its line number first; each command adds events at the parser's time
 * cursor or moves the cursor on. A LineFault thrown anywhere below line() is caught by the entry
 * point, which puts the source name and line number before the message and drops the whole script.
 * finish() has to come after the last line, since it sets the time at which the script ends.
 */
#include "platform/headless/script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "platform/game_files/player_text.h"
#include "platform/game_files/text_lines.h"
#include "platform/headless/headless_key_names.h"

namespace zarkon {
namespace {

// A single wait longer than this is surely a typing error (it is over eleven
// days); it also keeps the time cursor far from overflowing.
constexpr std::uint64_t kLongestWaitMs = 1'000'000'000;
// Counts the name as written: with ".png" added a file name can reach 104 characters.
constexpr std::size_t kLongestShotName = 100;

struct LineFault {
    std::string message;
};

// The carriage return counts as blank, so lines with Windows ends parse like others.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The words are views into `s` and last only as long as its text. Several blanks in a row separate
// only once.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        std::size_t start = i;
        while (i < s.size() && !isBlank(s[i])) ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A character as an error message shows it: itself when printable, else its
// byte value.
std::string shown(char c) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) return std::string("'") + c + "'";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    return hex;
}

// Shots go into the shots directory and nowhere else, so a name is a plain
// file name: it starts with a letter or digit and ends with one (or with
// ".png"), has no separators and no "..", nothing a shell or a file system
// would read as anything but a name.
bool isShotName(std::string_view name) {
    if (name.empty() || name.size() > kLongestShotName) return false;
    if (name.find("..") != std::string_view::npos) return false;
    if (!std::isalnum(static_cast<unsigned char>(name.front()))) return false;
    if (name.back() == '.') return false;
    for (char c : name) {
        bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

bool endsWithPng(std::string_view name) {
    // The length test comes first, since size() - 4 would wrap around for a shorter name.
    return name.size() >= 4 && lowered(name.substr(name.size() - 4)) == ".png";
}

// One Parser reads one script from start to end: the cursor and the events carry over from line to
// line.
class Parser {
public:
    Script script;

    void line(std::string_view text) {
        // A `#` starts a comment anywhere, in the text of `type` too: `type a#b` types only the a.
        if (auto hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
        // This also takes blanks off the end of what `type` types.
        text = trimmed(text);
        if (text.empty()) return;

        std::size_t commandEnd = 0;
        while (commandEnd < text.size() && !isBlank(text[commandEnd])) ++commandEnd;
        std::string command = lowered(text.substr(0, commandEnd));
        std::string_view rest = text.substr(commandEnd);

        // Handled before the split into words, which would lose the blanks in the text.
        if (command == "type") {
            // The text is everything after the one blank that ends the
            // command, so leading spaces are typed too.
            type(rest.empty() ? rest : rest.substr(1));
            return;
        }
        std::vector<std::string_view> args = words(rest);
        if (command == "wait") {
            expectArgs(command, args, 1, "a number of milliseconds");
            // A wait adds no event, yet one at the end of a script still makes the run longer,
            // through finish().
            cursor_ += waitMicros(args[0]);
        } else if (command == "press" || command == "release") {
            expectArgs(command, args, 1, "a key");
            // The cursor stays where it is, so `press Ctrl` and a following `tap c` overlap.
            addKey(key(args[0]), command == "release", cursor_);
        } else if (command == "tap") {
            expectArgs(command, args, 1, "a key");
            Set1Key k = key(args[0]);
            addKey(k, false, cursor_);
            addKey(k, true, cursor_ + kTapMicros);
            // The cursor stops at the release, so a second `tap` in a row starts at that same
            // microsecond; the order in the list keeps the release first.
            cursor_ += kTapMicros;
        } else if (command == "stick") {
            expectArgs(command, args, 2, "X and Y, each -1.0..1.0");
            // The reference holds until the next add(), which may move the events in memory;
            // axis() adds none.
            ScriptEvent& e = add(ScriptEvent::Kind::Stick, cursor_);
            e.x = axis(args[0], "X");
            e.y = axis(args[1], "Y");
        } else if (command == "button") {
            expectArgs(command, args, 2, "1 or 2, then down or up");
            ScriptEvent& e = add(ScriptEvent::Kind::Button, cursor_);
            if (args[0] == "1" || args[0] == "2") {
                e.button = args[0][0] - '0';
            } else {
                throw LineFault{"there is no button " + inQuotes(args[0]) + " (1 or 2)"};
            }
            std::string state = lowered(args[1]);
            if (state != "down" && state != "up") {
                throw LineFault{"a button goes 'down' or 'up', not " + inQuotes(args[1])};
            }
            e.down = state == "down";
        } else if (command == "shot") {
            expectArgs(command, args, 1, "a file name");
            if (!isShotName(args[0])) {
                throw LineFault{"bad screenshot name " + inQuotes(args[0]) +
                                ": start with a letter or digit, then use letters, digits, "
                                "'-', '_' and '.' only"};
            }
            std::string file(args[0]);
            if (!endsWithPng(file)) file += ".png";
            add(ScriptEvent::Kind::Shot, cursor_).shotFile = std::move(file);
        } else if (command == "quit") {
            expectArgs(command, args, 0, "nothing");
            // Lines after `quit` are still parsed, and a fault there still rejects the script.
            add(ScriptEvent::Kind::Quit, cursor_);
        } else {
            throw LineFault{"unknown command " + inQuotes(text.substr(0, commandEnd))};
        }
    }

    void finish() { script.endMicros = cursor_; }

    int lineNumber = 0;

private:
    // When the next command happens, in microseconds from the start. It never goes back, which
    // keeps the events in the time order that HeadlessHost relies on.
    std::uint64_t cursor_ = 0;

    ScriptEvent& add(ScriptEvent::Kind kind, std::uint64_t micros) {
        ScriptEvent& e = script.events.emplace_back();
        e.kind = kind;
        e.micros = micros;
        e.line = lineNumber;
        return e;
    }

    void addKey(Set1Key k, bool release, std::uint64_t micros) {
        appendScanCodes(k, release, add(ScriptEvent::Kind::Keys, micros).scanCodes);
    }

    static void expectArgs(const std::string& command, const std::vector<std::string_view>& args,
                           std::size_t count, const char* what) {
        if (args.size() < count) throw LineFault{command + " needs " + what};
        if (args.size() > count) {
            throw LineFault{"unexpected " + inQuotes(args[count]) + " after " + command};
        }
    }

    static Set1Key key(std::string_view name) {
        if (auto k = keyByName(name)) return *k;
        throw LineFault{"unknown key " + inQuotes(name)};
    }

    static std::uint64_t waitMicros(std::string_view token) {
        std::uint64_t ms = 0;
        auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), ms);
        // Range goes before syntax: a number too large even for 64 bits is called out of range,
        // not badly written.
        if (ec == std::errc::result_out_of_range || (ec == std::errc{} && ms > kLongestWaitMs)) {
            throw LineFault{"wait of " + cutForMessage(token) + " ms is out of range (0.." +
                            std::to_string(kLongestWaitMs) + ")"};
        }
        // from_chars stops at the first character it cannot use, so `5x` and `1.5` are caught by
        // `end`. A sign fails at once, the type being unsigned.
        if (ec != std::errc{} || end != token.data() + token.size()) {
            throw LineFault{"bad number of milliseconds " + inQuotes(token)};
        }
        return ms * 1000;
    }

    static float axis(std::string_view token, const char* which) {
        std::string_view digits = token;
        // from_chars takes no plus sign, so one is dropped here. `+-1` keeps its plus and fails.
        if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
        double value = 0.0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars reads `nan` and `inf` as well; a NaN would slip through the range test below,
        // as it compares false with both ends.
        if (ec != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(value)) {
            throw LineFault{std::string("bad stick ") + which + " " + inQuotes(token)};
        }
        if (value < -1.0 || value > 1.0) {
            throw LineFault{std::string("stick ") + which + " " + cutForMessage(token) +
                            " is out of range -1.0..1.0"};
        }
        return static_cast<float>(value);
    }

    void type(std::string_view text) {
        if (text.empty()) throw LineFault{"type needs text"};
        if (text.size() > kLongestTypedText)
            throw LineFault{"type takes at most " + std::to_string(kLongestTypedText) +
                            " characters a line"};
        std::vector<TypedCharacter> keys;
        // Works on bytes: of a character outside ASCII the first byte is refused.
        for (char c : text) {
            auto typed = keyForCharacter(c);
            if (!typed) throw LineFault{"cannot type " + shown(c)};
            keys.push_back(*typed);
        }
        constexpr Set1Key shift = *pcKey(kShiftKeyName);
        for (const auto& typed : keys) {
            // Shift and key share a time, so the order of the calls is what puts Shift down before
            // the key and up after it.
            if (typed.shifted) addKey(shift, false, cursor_);
            addKey(typed.key, false, cursor_);
            addKey(typed.key, true, cursor_ + kTapMicros);
            if (typed.shifted) addKey(shift, true, cursor_ + kTapMicros);
            // One tap length down and one up, so the keys do not touch: in `ab` the a goes down at
            // 0 and up at 1, the b down at 2 and up at 3.
            cursor_ += 2 * kTapMicros;
        }
    }
};

}  // namespace

std::optional<Script> parseScript(std::string_view text, std::string_view sourceName,
                                  std::string& error) {
    Parser parser;
    text = withoutByteOrderMark(text);
    std::size_t start = 0;
    // With `<=` a text that ends in a line end gives one more, empty line, which line() ignores;
    // an empty text gives an empty script.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++parser.lineNumber;
        try {
            parser.line(text.substr(start, end - start));
        } catch (const LineFault& fault) {
            error = std::string(sourceName) + ":" + std::to_string(parser.lineNumber) + ": " +
                    fault.message;
            return std::nullopt;
        }
        start = end + 1;
    }
    parser.finish();
    return std::move(parser.script);
}

}  // namespace zarkon

namespace zarkon {

std::optional<Script> readScriptFile(const std::filesystem::path& file, std::string& error) {
    TextLines lines;
    const std::string name = file.string();
    if (!lines.open(file, {kLargestScriptBytes, kLongestScriptLine, "script"}, error))
        return std::nullopt;
    Parser parser;
    std::string line;
    for (;;) {
        const auto got = lines.next(line, error);
        if (got == TextLines::Got::failed) return std::nullopt;
        if (got == TextLines::Got::end) break;
        parser.lineNumber = lines.lineNumber();
        try {
            // A byte order mark would otherwise become part of the first command.
            parser.line(parser.lineNumber == 1 ? withoutByteOrderMark(line)
                                               : std::string_view(line));
        } catch (const LineFault& fault) {
            error = name + ":" + std::to_string(parser.lineNumber) + ": " + fault.message;
            return std::nullopt;
        }
        // The last line was parsed all the same; nothing follows it.
        if (got == TextLines::Got::cutLine) break;
    }
    parser.finish();
    return std::move(parser.script);
}

}  // namespace zarkon

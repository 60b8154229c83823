// Text a player wrote (a script, a recording, a settings file, the command
// line): what is skipped at the start of a file, how a piece of one is
// quoted in a message, and how a whole number in it is read.
#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zarkon {

// Some editors start a UTF-8 text file with a byte-order mark; it is not text.
inline std::string_view withoutByteOrderMark(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

// A piece of a line as a message shows it: cut to its first 80 characters
// (with "..." where it was cut), and every control character shown as '?',
// so that a message about a long line, or about a file that is no text at
// all, stays readable and cannot send the terminal escape sequences.
inline std::string cutForMessage(std::string_view text) {
    constexpr std::size_t kLongestQuote = 80;
    std::size_t characters = 0;
    std::size_t end = 0;
    for (; end < text.size(); ++end) {
        // A UTF-8 continuation byte belongs to the character before it.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;
        if (characters == kLongestQuote) break;
        ++characters;
    }
    std::string out(text.substr(0, end));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = '?';
    if (end < text.size()) out += "...";
    return out;
}

inline std::string inQuotes(std::string_view text) {
    std::string out(1, '\'');
    out += cutForMessage(text);
    out += '\'';
    return out;
}

// Only the whole text, decimal and in range, counts.
template <typename Whole>
bool parseWholeInRange(std::string_view text, Whole low, Whole high, Whole& out) {
    Whole v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || v < low || v > high) return false;
    out = v;
    return true;
}

// Without the spaces and tabs around it, as a hand-edited line may have them.
inline std::string_view withoutBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The name among `names` that `word` was most likely meant to be: the fewest
// letters added, dropped or changed, case aside, or a name that `word`
// begins; empty when none is near enough to be a fair guess.
std::string_view nearestName(std::string_view word, const std::vector<std::string_view>& names);

}  // namespace zarkon

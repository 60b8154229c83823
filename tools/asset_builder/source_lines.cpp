/*
 * Cuts a source into numbered lines and the lines into words, and reads whole numbers from them.
 * Blank and comment lines are kept, so line numbers in errors match the source; callers skip them
 * with isBlankOrComment before they split a line.
 */
#include "tools/asset_builder/source_lines.h"

#include <charconv>

#include "tools/asset_builder/asset_error.h"

namespace zarkon {

SourceText::SourceText(std::string name, std::string_view text) : name_(std::move(name)) {
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        while (!line.empty() &&
               (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.pop_back();
        }
        lines_.push_back({++number, std::move(line)});
        start = end + 1;
    }
}

void SourceText::fail(int line, std::string_view message) const { failAt(name_, line, message); }

int SourceText::number(int line, std::string_view word, int low, int high) const {
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // A number too large for int also ends here, since from_chars reports it as an error.
    if (ec != std::errc() || end != word.data() + word.size()) {
        fail(line, "\"" + std::string(word) + "\" is not a whole number");
    }
    if (value < low || value > high) {
        fail(line, std::string(word) + " is outside " + std::to_string(low) + ".." +
                       std::to_string(high));
    }
    return value;
}

bool isBlankOrComment(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos || line[first] == '#';
}

std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) break;
        std::size_t end = line.find_first_of(" \t", at);
        if (end == std::string_view::npos) end = line.size();
        std::string word(line.substr(at, end - at));
        // Only a '#' that begins a word starts a comment, so "a#b" stays whole. As the first word
        // it is kept, which is why comment lines are filtered out beforehand.
        if (word[0] == '#' && !words.empty()) break;
        words.push_back(std::move(word));
        at = end;
    }
    return words;
}

}  // namespace zarkon

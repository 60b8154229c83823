// Reading the asset sources: numbered lines, comments, words and numbers,
// with errors that name the file and the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarkon {

struct SourceLine {
    int number = 0;    // from 1
    std::string text;  // without the line end and trailing blanks
};

class SourceText {
public:
    SourceText(std::string name, std::string_view text);

    const std::string& name() const { return name_; }
    const std::vector<SourceLine>& lines() const { return lines_; }

    [[noreturn]] void fail(int line, std::string_view message) const;
    // A whole decimal number within [low, high].
    int number(int line, std::string_view word, int low, int high) const;

private:
    std::string name_;
    std::vector<SourceLine> lines_;
};

// A comment ("# ...") or an empty line, outside drawings.
bool isBlankOrComment(std::string_view line);
// The line cut at blanks; a "#" word starts a comment that runs to the end.
std::vector<std::string> splitWords(std::string_view line);

}  // namespace zarkon

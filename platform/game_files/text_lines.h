// Text files given on the command line (scripts, recordings), read a line at
// a time with a limit on the whole and on each line, so that no file, however
// large or endless (/dev/zero), can swamp the program. A FIFO or a pipe is
// read like a file; a stop signal ends any wait for it at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace zarkon {

struct TextLimits {
    std::uintmax_t maxBytes;
    std::size_t maxLineBytes;  // without the line end
    std::string kind;          // "script", "recording": for the messages
};

class TextLines {
public:
    TextLines() = default;
    ~TextLines();
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    bool open(const std::filesystem::path& path, TextLimits limits, std::string& error);

    enum class Got {
        line,     // `line` holds the next line, without its line end
        cutLine,  // the last line, with no line end after it
        end,      // nothing more
        failed,   // `error` says why (too large, a read error, stopped)
    };
    Got next(std::string& line, std::string& error);

    int lineNumber() const { return lineNumber_; }
    bool stopped() const { return stopped_; }

private:
    bool fill(std::string& error);
    std::string tooLarge() const;
    // Whether a whole line, less the carriage return of a Windows line end,
    // is past the limit; and the message that says so.
    bool tooLong(const std::string& line) const;
    std::string longLine() const;

    std::filesystem::path path_;
    TextLimits limits_{};
    std::FILE* file_ = nullptr;
    char buffer_[65536];
    std::size_t at_ = 0, filled_ = 0;
    std::uintmax_t total_ = 0;
    bool atEnd_ = false;
    bool stopped_ = false;
    int lineNumber_ = 0;
};

}  // namespace zarkon

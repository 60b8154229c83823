/*
 * Reads a text file line by line through one buffer, under a limit for the whole file and one for
 * each line. After open() has accepted the path, next() gathers pieces of the buffer into the
 * caller's string and calls fill() whenever the buffer is used up. A stop signal noticed in open()
 * or fill() sets stopped_ as well as the error text.
 */
#include "platform/game_files/text_lines.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/os/os.h"

namespace zarkon {

namespace {

// Only whole multiples are shown in MiB: 2097152 gives "2 MiB", 2097153 gives "2097153 bytes".
std::string inMiB(std::uintmax_t bytes) {
    return bytes % (1u << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                   : std::to_string(bytes) + " bytes";
}

}  // namespace

TextLines::~TextLines() {
    if (file_ != nullptr) std::fclose(file_);
}

bool TextLines::open(const std::filesystem::path& path, TextLimits limits, std::string& error) {
    path_ = path;
    limits_ = std::move(limits);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path.string() + ": is a directory, not a " + limits_.kind;
        return false;
    }
    if (os::namesADevice(path)) {
        error = path.string() + ": is a device, not a " + limits_.kind;
        return false;
    }
    // Opening a FIFO waits for its writer; a stop signal ends the wait
    // (its handler does not restart the call).
    for (;;) {
        if (os::stopSignal() != 0) {
            stopped_ = true;
            error = path.string() + ": stopped while waiting for the " + limits_.kind;
            return false;
        }
        // Cleared first, so that a nonzero value afterwards comes from this attempt and an old
        // EINTR cannot keep the loop going.
        errno = 0;
        file_ = os::openForReading(path);
        if (file_ != nullptr) break;
        if (errno == EINTR) continue;
        error = path.string() + ": cannot read the " + limits_.kind +
                (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    // Ours is the one buffer.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    // A plain file says its size: one far too large is refused unread.
    std::error_code sizeError;
    if (std::filesystem::is_regular_file(path, sizeError)) {
        const auto size = std::filesystem::file_size(path, sizeError);
        if (!sizeError && size > limits_.maxBytes) {
            error = tooLarge();
            return false;
        }
    }
    return true;
}

std::string TextLines::tooLarge() const {
    return path_.string() + ": larger than the " + inMiB(limits_.maxBytes) + " a " + limits_.kind +
           " may be";
}

// True means new bytes or the end of the file, which atEnd_ tells apart; false means that `error`
// is set.
bool TextLines::fill(std::string& error) {
    for (;;) {
        if (os::stopSignal() != 0) {
            stopped_ = true;
            error = path_.string() + ": stopped while reading the " + limits_.kind;
            return false;
        }
        errno = 0;
        const std::size_t got = std::fread(buffer_, 1, sizeof buffer_, file_);
        at_ = 0;
        filled_ = got;
        if (got > 0) {
            // Counted while reading too, since a FIFO has no size to check beforehand and a plain
            // file may grow after open().
            total_ += got;
            if (total_ > limits_.maxBytes) {
                error = tooLarge();
                return false;
            }
            return true;
        }
        if (std::ferror(file_)) {
            if (errno == EINTR) {
                std::clearerr(file_);
                continue;
            }
            error =
                path_.string() + ": cannot read the " + limits_.kind + ": " + std::strerror(errno);
            return false;
        }
        atEnd_ = true;
        return true;
    }
}

// A last line without a line end comes back as cutLine, and the call after it gives end. An empty
// line is still a line, which is why `any` is kept apart from the text.
TextLines::Got TextLines::next(std::string& line, std::string& error) {
    line.clear();
    if (file_ == nullptr) return Got::end;
    bool any = false;
    for (;;) {
        if (at_ == filled_ && !atEnd_ && !fill(error)) return Got::failed;
        if (at_ == filled_) {
            if (!any) return Got::end;
            if (tooLong(line)) {
                error = longLine();
                return Got::failed;
            }
            ++lineNumber_;
            return Got::cutLine;
        }
        any = true;
        const char* start = buffer_ + at_;
        const void* newline = std::memchr(start, '\n', filled_ - at_);
        const std::size_t take =
            newline != nullptr ? static_cast<const char*>(newline) - start : filled_ - at_;
        // One byte more for the carriage return of a Windows line end, which
        // is known only once the line has ended.
        if (line.size() + take > limits_.maxLineBytes + 1) {
            // Refused before the piece is appended, so an endless line never grows the string past
            // the limit plus one byte.
            error = longLine();
            return Got::failed;
        }
        line.append(start, take);
        at_ += take;
        if (newline != nullptr) {
            if (tooLong(line)) {
                error = longLine();
                return Got::failed;
            }
            ++at_;
            ++lineNumber_;
            return Got::line;
        }
    }
}

// With a limit of 80, 80 letters and a carriage return pass, while 81 letters pass the looser
// check in next() and are caught here. The carriage return stays in the line.
bool TextLines::tooLong(const std::string& line) const {
    const bool withReturn = !line.empty() && line.back() == '\r';
    return line.size() - (withReturn ? 1 : 0) > limits_.maxLineBytes;
}

// lineNumber_ counts the lines already handed out, so the one at fault is the next.
std::string TextLines::longLine() const {
    return path_.string() + ":" + std::to_string(lineNumber_ + 1) +
           ": the line is longer than the " + std::to_string(limits_.maxLineBytes) +
           " characters a line of a " + limits_.kind + " may have";
}

}  // namespace zarkon

/*
 * Builds one message in memory through the append methods and delivers it from the destructor, to
 * the sink if one is set, otherwise to a standard stream. The sink gets the same prefix and line
 * end as the streams.
 */
#include "platform/game_files/messages.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>

namespace zarkon {
namespace {

// The one setting of the process outside the game: a core's messages
// belong in its front end's log.
std::atomic<PlayerMessage::Sink> sink{nullptr};

}  // namespace

void PlayerMessage::sendTo(Sink to) { sink = to; }

PlayerMessage::~PlayerMessage() {
    std::string line(kMessagePrefix);
    line += text_;
    line += '\n';
    if (const Sink to = sink.load()) {
        to(stream_, line);
        return;
    }
    std::FILE* out = stream_ == Stream::output ? stdout : stderr;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
}

// The longest 64-bit value, -9223372036854775808, takes 20 characters. to_chars writes no final
// zero, so its end pointer gives the length.
void PlayerMessage::appendSigned(long long number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text_.append(digits, end);
}

void PlayerMessage::appendUnsigned(unsigned long long number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text_.append(digits, end);
}

void PlayerMessage::appendReal(double number) {
    char digits[32];
    const int n = std::snprintf(digits, sizeof digits, "%g", number);
    // snprintf returns the length it wanted, so the count is held to what the buffer can contain.
    if (n > 0) text_.append(digits, static_cast<std::size_t>(std::min<int>(n, sizeof digits - 1)));
}

}  // namespace zarkon

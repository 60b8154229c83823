/*
 * Keeps the run's messages in memory and saves the whole text again after each one it accepts,
 * until the log is full or a save fails.
 */
#include "platform/game_files/message_log.h"

#include <cstdint>
#include <span>

namespace zarkon {

namespace {

constexpr std::string_view kLogFullLine =
    "zarkon: (the log is full: later messages are not kept)\n";

}  // namespace

MessageLog::MessageLog(GameDirectory& files, std::string_view firstLine) : files_(files) {
    text_.append(firstLine.substr(0, kMessageLogLimit / 2));
    text_ += '\n';
    save();
}

void MessageLog::heard(PlayerMessage::Stream, std::string_view line, std::string_view) {
    if (full_ || failed_) return;
    // Each kept line leaves room for its line end and for kLogFullLine, so the closing note still
    // fits under the limit.
    if (text_.size() + line.size() + 1 + kLogFullLine.size() > kMessageLogLimit) {
        text_ += kLogFullLine;
        full_ = true;
    } else {
        text_ += line;
        text_ += '\n';
    }
    save();
}

void MessageLog::save() {
    if (files_.userRoot().empty()) return;  // nowhere to save: said by the first save
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text_.data()), text_.size());
    if (!files_.writeFile(kMessageLogFile, bytes)) failed_ = true;
}

}  // namespace zarkon

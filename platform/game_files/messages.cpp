#include "platform/game_files/messages.h"

#include <algorithm>
#include <array>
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

namespace {

constexpr std::size_t kMostListeners = 4;

struct Listeners {
    std::array<MessageListener*, kMostListeners> slots{};
    bool telling = false;
};

// The one mutable thing of its kind, as standard error is: see messages.h.
Listeners& listeners() {
    static Listeners all;
    return all;
}

}  // namespace

PlayerMessage::~PlayerMessage() {
    std::string line(kMessagePrefix);
    line += text_;
    line += '\n';
    if (const Sink to = sink.load()) {
        to(stream_, line);
    } else {
        std::FILE* out = stream_ == Stream::output ? stdout : stderr;
        std::fwrite(line.data(), 1, line.size(), out);
        std::fflush(out);
    }

    Listeners& all = listeners();
    if (all.telling) return;
    all.telling = true;
    const std::string_view said(line.data(), line.size() - 1);
    for (MessageListener* listener : all.slots)
        if (listener != nullptr) listener->heard(stream_, said, note_);
    all.telling = false;
}

PlayNote notSavedNote(std::string_view what) {
    PlayNote note{std::string(what)};
    for (char& c : note.text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    note.text += " NOT SAVED";
    return note;
}

ListeningToMessages::ListeningToMessages(MessageListener& listener) : listener_(listener) {
    for (MessageListener*& slot : listeners().slots)
        if (slot == nullptr) {
            slot = &listener_;
            listening_ = true;
            return;
        }
}

ListeningToMessages::~ListeningToMessages() {
    for (MessageListener*& slot : listeners().slots)
        if (slot == &listener_) slot = nullptr;
}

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
    if (n > 0) text_.append(digits, static_cast<std::size_t>(std::min<int>(n, sizeof digits - 1)));
}

}  // namespace zarkon

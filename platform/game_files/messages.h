// The program's messages to the player: each one line, "zarkon: " first, on
// standard error, or on standard output for news that is no fault (a
// screenshot saved). The line is written whole when the statement that
// builds it ends, so that two messages never run into each other:
//
//   PlayerMessage() << name << " holds " << size << " bytes";
//
// Texts and numbers only (numbers as printf's %d and %g write them): no
// stream library behind it, which the web page would have to download.
//
// A failure during play that a player who started the game from a menu
// would otherwise never learn of (a save, a screenshot, the settings) carries
// a short note as well, which the window shows over the picture:
//
//   PlayerMessage(PlayNote{"SPEED.DAT NOT SAVED"}) << "could not save ...";
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace zarkon {

inline constexpr std::string_view kMessagePrefix = "zarkon: ";

// A few words in capitals, digits and . - < > (what the window's letters hold).
struct PlayNote {
    std::string text;
};

// "WHAT NOT SAVED", for a save of the files named in `what` that failed.
PlayNote notSavedNote(std::string_view what);

class PlayerMessage {
public:
    enum class Stream { error, output };

    // Where the lines go instead of the standard streams, for a program
    // that is a library in another's process (the libretro core says them
    // through its front end's log). Set once, before the game runs; null
    // gives the standard streams back.
    using Sink = void (*)(Stream stream, std::string_view line);
    static void sendTo(Sink sink);

    explicit PlayerMessage(Stream stream = Stream::error) : stream_(stream) {}
    explicit PlayerMessage(PlayNote note) : stream_(Stream::error), note_(std::move(note.text)) {}
    ~PlayerMessage();
    PlayerMessage(const PlayerMessage&) = delete;
    PlayerMessage& operator=(const PlayerMessage&) = delete;

    PlayerMessage& operator<<(std::string_view text) {
        text_ += text;
        return *this;
    }
    PlayerMessage& operator<<(const char* text) { return *this << std::string_view(text); }
    PlayerMessage& operator<<(const std::string& text) { return *this << std::string_view(text); }
    // The character types are characters, as a stream writes them.
    template <typename T>
    requires(std::same_as<T, char> || std::same_as<T, signed char> ||
             std::same_as<T, unsigned char>) PlayerMessage&
    operator<<(T c) {
        text_ += static_cast<char>(c);
        return *this;
    }
    template <std::integral T>
    requires(!std::same_as<T, char> && !std::same_as<T, signed char> &&
             !std::same_as<T, unsigned char> && !std::same_as<T, bool>) PlayerMessage&
    operator<<(T number) {
        if constexpr (std::is_signed_v<T>)
            appendSigned(static_cast<long long>(number));
        else
            appendUnsigned(static_cast<unsigned long long>(number));
        return *this;
    }
    template <std::floating_point T>
    PlayerMessage& operator<<(T number) {
        appendReal(static_cast<double>(number));
        return *this;
    }

private:
    void appendSigned(long long number);
    void appendUnsigned(unsigned long long number);
    void appendReal(double number);

    Stream stream_;
    std::string note_;
    std::string text_;
};

// Hears every message besides its stream: the run's log, the window's
// notes, the message box of a fatal error. `line` is whole, with its
// prefix and no line end; `note` is empty for a message that has none.
class MessageListener {
public:
    virtual void heard(PlayerMessage::Stream stream, std::string_view line,
                       std::string_view note) = 0;

protected:
    ~MessageListener() = default;
};

// While it lives, `listener` hears every message. Messages are the
// program's, like its standard error, so the listeners are too: a few at a
// time, each from the program's entry point or a back end, never the game.
// A message said while a listener writes it is not heard again.
class ListeningToMessages {
public:
    explicit ListeningToMessages(MessageListener& listener);
    ~ListeningToMessages();
    ListeningToMessages(const ListeningToMessages&) = delete;
    ListeningToMessages& operator=(const ListeningToMessages&) = delete;

    bool listening() const { return listening_; }

private:
    MessageListener& listener_;
    bool listening_ = false;
};

}  // namespace zarkon

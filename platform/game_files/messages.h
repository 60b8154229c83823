// The program's messages to the player: each one line, "zarkon: " first, on
// standard error, or on standard output for news that is no fault (a
// screenshot saved). The line is written whole when the statement that
// builds it ends, so that two messages never run into each other:
//
//   PlayerMessage() << name << " holds " << size << " bytes";
//
// Texts and numbers only (numbers as printf's %d and %g write them): no
// stream library behind it, which the web page would have to download.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace zarkon {

inline constexpr std::string_view kMessagePrefix = "zarkon: ";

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
    std::string text_;
};

}  // namespace zarkon

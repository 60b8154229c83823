// The program's messages to the player: each one line, "zarkon: " first, on
// standard error, or on standard output for news that is no fault (a
// screenshot saved). The line is written whole when the statement that
// builds it ends, so that two messages never run into each other:
//
//   PlayerMessage() << name << " holds " << size << " bytes";
#pragma once

#include <sstream>
#include <string_view>

namespace zarkon {

inline constexpr std::string_view kMessagePrefix = "zarkon: ";

class PlayerMessage {
public:
    enum class Stream { error, output };

    explicit PlayerMessage(Stream stream = Stream::error) : stream_(stream) {}
    ~PlayerMessage();
    PlayerMessage(const PlayerMessage&) = delete;
    PlayerMessage& operator=(const PlayerMessage&) = delete;

    template <typename T>
    PlayerMessage& operator<<(const T& part) {
        text_ << part;
        return *this;
    }

private:
    Stream stream_;
    std::ostringstream text_;
};

}  // namespace zarkon

/*
 * Builds a message's whole line in the destructor, then writes it in one call and flushes the
 * chosen stream.
 */
#include "platform/game_files/messages.h"

#include <iostream>
#include <string>

namespace zarkon {

PlayerMessage::~PlayerMessage() {
    std::string line(kMessagePrefix);
    line += text_.str();
    line += '\n';
    std::ostream& out = stream_ == Stream::output ? std::cout : std::cerr;
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.flush();
}

}  // namespace zarkon

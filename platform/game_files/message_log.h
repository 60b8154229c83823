// The run's log: every message of the last run with a window, kept in the
// player's directory as zarkon.log, for a player who started the game from a
// menu and never saw its standard error. Each start begins it anew; it holds
// at most kMessageLogLimit bytes, and says where it stopped keeping lines.
// It is saved like any game file (a temporary file, then a rename), so a log
// that is being written never stands half-written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/game_files/game_directory.h"
#include "platform/game_files/messages.h"

namespace zarkon {

inline constexpr std::string_view kMessageLogFile = "zarkon.log";
inline constexpr std::size_t kMessageLogLimit = 64 * 1024;

class MessageLog final : public MessageListener {
public:
    // `firstLine` says which program wrote the log (version and build).
    MessageLog(GameDirectory& files, std::string_view firstLine);

    void heard(PlayerMessage::Stream stream, std::string_view line, std::string_view note) override;

    const std::string& text() const { return text_; }

private:
    void save();

    GameDirectory& files_;
    std::string text_;
    bool full_ = false;
    bool failed_ = false;  // said once on standard error; no more tries
};

}  // namespace zarkon

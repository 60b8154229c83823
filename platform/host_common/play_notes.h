// The notes of failures during play (a save, a screenshot, the settings),
// which a back end shows over the picture for a few seconds: a player who
// started the game from a menu sees no standard error. Each note is heard
// from the program's messages while the back end lives, and shown from the
// first time the back end asks for it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/game_files/messages.h"

namespace zarkon {

inline constexpr std::uint64_t kPlayNoteMillis = 4'000;

class PlayNotes final : public MessageListener {
public:
    PlayNotes() = default;
    PlayNotes(const PlayNotes&) = delete;
    PlayNotes& operator=(const PlayNotes&) = delete;

    void heard(PlayerMessage::Stream stream, std::string_view line, std::string_view note) override;

    // The note to show at `nowMillis` on the back end's own clock, or an
    // empty one. `changed` says whether that differs from the last answer,
    // so the picture must be drawn again.
    std::string_view shownAt(std::uint64_t nowMillis, bool& changed);

private:
    std::string latest_;
    unsigned heardCount_ = 0;
    unsigned shownCount_ = 0;
    std::uint64_t shownSince_ = 0;
    bool showing_ = false;
    ListeningToMessages listening_{*this};  // last: it stops before the rest goes
};

}  // namespace zarkon

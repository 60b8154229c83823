/*
 * Keeps the latest non-empty note and shows it for kPlayNoteMillis from the first shownAt() call
 * after it was heard.
 */
#include "platform/host_common/play_notes.h"

namespace zarkon {

void PlayNotes::heard(PlayerMessage::Stream, std::string_view, std::string_view note) {
    if (note.empty()) return;
    latest_ = note;
    ++heardCount_;
}

std::string_view PlayNotes::shownAt(std::uint64_t nowMillis, bool& changed) {
    changed = false;
    // Comparing counts instead of texts lets a repeated identical note start its time again.
    if (heardCount_ != shownCount_) {
        shownCount_ = heardCount_;
        shownSince_ = nowMillis;
        showing_ = true;
        changed = true;
    } else if (showing_ && nowMillis - shownSince_ >= kPlayNoteMillis) {
        showing_ = false;
        changed = true;
    }
    return showing_ ? std::string_view(latest_) : std::string_view();
}

}  // namespace zarkon

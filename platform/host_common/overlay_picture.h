// Words a back end shows over the game's picture (PAUSED, the gamepad's
// letter), drawn into a copy of the picture: video memory and the DAC stay
// the game's. The copy is a picture like the game's own, so every back end
// shows it the way it shows the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pc/pc.h"

namespace zarkon {

// The game's picture dimmed to a third, with `word` large in the middle.
void composePausedPicture(const std::uint8_t* video, const std::uint8_t* dac, std::string_view word,
                          VideoMemory& outVideo, DacTable& outDac);

// The game's picture with `text` in a dark box at the bottom.
void composeCaption(const std::uint8_t* video, const std::uint8_t* dac, std::string_view text,
                    VideoMemory& outVideo, DacTable& outDac);

// `picture` (already a copy, perhaps with a caption) with `note` in a dark
// box at the top, and `detail` smaller under it when not empty. A note too
// wide for the large letters is drawn small; what does not fit is cut off.
void addNote(std::string_view note, std::string_view detail, VideoMemory& picture, DacTable& dac);

// What a back end shows over the game's picture: the gamepad's letter at the
// bottom, a note at the top. False, with nothing composed, when neither is
// shown and the game's own picture goes to the screen.
bool composeOverlays(const std::uint8_t* video, const std::uint8_t* dac,
                     std::optional<char> padLetter, std::string_view note, std::string_view detail,
                     VideoMemory& outVideo, DacTable& outDac);

// How wide `text` is drawn at `scale`, in pixels (for tests and layout).
int overlayTextWidth(std::string_view text, int scale);

}  // namespace zarkon

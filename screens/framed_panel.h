// The framed panels of the menu, the configuration screen and the
// full-screen pages (help, high scores): a filled box (the pages have none:
// they are drawn on black) with a frame of colour-12 lines inside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "session/machine.h"

namespace zarkon {

struct FramedPanel {
    std::int16_t x, y, width, height;  // the filled box
    std::optional<std::uint8_t> fill;
    std::int16_t left, top, right, bottom;  // the frame's lines
};

inline constexpr std::uint8_t kPanelFrameColour = 12;
inline constexpr FramedPanel kMenuPanel{80, 50, 165, 115, 1, 87, 56, 238, 157};
inline constexpr FramedPanel kConfigurationPanel{80, 50, 165, 105, 1, 87, 56, 238, 147};
inline constexpr FramedPanel kPagePanel{0, 0, 0, 0, std::nullopt, 1, 1, 318, 199};

void drawFramedPanel(Machine& m, const FramedPanel& panel);

// How the help and high-score pages open: fade out, a black page, the title
// in the title font and colour 2 at (x, y), and the page's frame.
void openFramedPage(Machine& m, std::int16_t x, std::int16_t y, std::string_view title);

}  // namespace zarkon

// Every text the game draws, where it draws it, in which font and colour and
// over what, with the area it must stay in. The fonts are made to fit this
// table, and the pictures to keep these texts readable.
#pragma once

#include <span>
#include <string_view>

namespace zarkon {

enum class GameFont { Title, Body };  // "1.zkn", "2.zkn"

enum class Backdrop {
    TitlePicture,   // 3.zkn
    MenuPicture,    // 4.zkn, outside the panel
    LevelPictures,  // 4.zkn to 10.zkn during play
    Panel,          // the colour-1 menu box
    Black,          // black screens, the highlight bar and the bottom strip
};

struct ScreenArea {
    int left, top, right, bottom;  // inclusive
};

inline constexpr ScreenArea kWholeScreen{0, 0, 319, 199};
inline constexpr ScreenArea kInsideFrame{2, 2, 317, 198};  // the help and high-score frames

struct GameText {
    std::string_view where;
    GameFont font;
    int x, y;               // as given to setTextPosition
    std::string_view text;  // as drawn; formatted texts with their widest values
    int colour;
    Backdrop backdrop;
    ScreenArea inside;
};

std::span<const GameText> gameTexts();

// The 120x15 highlight bar of a menu or configuration entry whose text has
// its baseline at y: its top edge lies 10 rows above the baseline.
constexpr ScreenArea highlightBar(int y) { return {105, y - 10, 224, y + 4}; }

}  // namespace zarkon

/*
 * Holds a constant table of texts with their positions, colours, backdrops and bounds, and hands
 * it out as a read-only span. The rows are samples rather than a full list of what can appear:
 * where lines differ only in height, as in the high-score list, the top and bottom ones stand for
 * the rest, and numbers appear in wide forms such as "88888888". A check that walks the table thus
 * meets the extreme cases, and a new text is covered once it has a row here.
 */
#include "tools/asset_builder/game_texts.h"

#include <array>

namespace zarkon {
namespace {

using enum GameFont;
using enum Backdrop;

// Both corners are inclusive, so this is the full width and the last 20 rows of the 320x200
// screen. A text with its baseline at 197 has rows 198 and 199 left for what hangs below it.
constexpr ScreenArea kBottomStrip{0, 180, 319, 199};

// Rows are filled by position, so x, y and colour are plain numbers that the compiler cannot tell
// apart when swapped. The y given to highlightBar repeats the row's own y; change both together.
// For y = 70 the bar is columns 105..224 and rows 60..74, so a text starting at x = 120 has 105
// pixels, and the next bar, for y = 90, starts at row 80 without touching it. Trailing spaces
// belong to the text and count towards its width: the five menu entries are padded to 14
// characters each, the length of "START NEW GAME".
constexpr GameText kTexts[] = {
    // The title at start-up and over the menu and configuration screens.
    {"title picture", Title, 125, 20, "ZARKON", 2, TitlePicture, kWholeScreen},
    {"main menu", Title, 125, 20, "ZARKON", 2, MenuPicture, kWholeScreen},
    // The menu entries, on the panel and, highlighted, on the black bar.
    {"menu entry", Body, 120, 70, "START NEW GAME", 3, Panel, highlightBar(70)},
    {"menu entry", Body, 120, 90, "ON-LINE HELP  ", 3, Panel, highlightBar(90)},
    {"menu entry", Body, 120, 110, "HIGH SCORES   ", 3, Panel, highlightBar(110)},
    {"menu entry", Body, 120, 130, "CONFIGURATION ", 3, Panel, highlightBar(130)},
    {"menu entry", Body, 120, 150, "EXIT TO DOS   ", 3, Panel, highlightBar(150)},
    {"menu highlight", Body, 120, 70, "START NEW GAME", 14, Black, highlightBar(70)},
    {"menu highlight", Body, 120, 150, "EXIT TO DOS   ", 14, Black, highlightBar(150)},
    {"speed key", Body, 2, 197, "<F9> Slower", 4, Black, kBottomStrip},
    {"speed key", Body, 250, 197, "<F10> Faster", 4, Black, kBottomStrip},
    // Joystick calibration, in the bottom strip of the menu.
    {"calibration", Body, 20, 190, "Place joystick in the center. Press fire button.", 14, Black,
     kBottomStrip},
    {"calibration", Body, 5, 190, "Place joystick in the upper left. Press fire button.", 14, Black,
     kBottomStrip},
    {"calibration", Body, 5, 190, "Place joystick in the lower right. Press fire button.", 14,
     Black, kBottomStrip},
    // Play.
    {"level start", Title, 110, 90, "Level  1", 4, LevelPictures, kWholeScreen},
    {"level start", Title, 110, 90, "Level  88", 4, LevelPictures, kWholeScreen},
    {"level start", Title, 90, 110, "Get ready . . .", 4, LevelPictures, kWholeScreen},
    {"game over", Title, 100, 110, "Game Over", 12, LevelPictures, kWholeScreen},
    {"score", Body, 0, 0, "0000000", 12, LevelPictures, kWholeScreen},
    {"score", Body, 0, 0, "88888888", 12, LevelPictures, kWholeScreen},
    // High scores.
    {"high scores", Title, 90, 20, "HIGH SCORES", 2, Black, kInsideFrame},
    {"high scores", Body, 90, 40, "THE BEST OF THE BEST", 12, Black, kInsideFrame},
    {"high scores", Body, 60, 75, "WMW\n", 14, Black, kInsideFrame},
    {"high scores", Body, 60, 175, "WMW\n", 14, Black, kInsideFrame},
    {"high scores", Body, 200, 75, "0050000", 14, Black, kInsideFrame},
    {"high scores", Body, 200, 175, "88888888", 14, Black, kInsideFrame},
    {"score entry", Title, 55, 45, "CONGRATULATIONS", 14, Black, kInsideFrame},
    {"score entry", Body, 40, 65, "You have made the high scores honors list", 1, Black,
     kInsideFrame},
    {"score entry", Body, 50, 100, "Initials", 16, Black, kInsideFrame},
    {"score entry", Body, 170, 100, "Score", 16, Black, kInsideFrame},
    {"score entry", Body, 170, 120, "88888888", 12, Black, kInsideFrame},
    {"score entry", Body, 60, 127, "===", 12, Black, kInsideFrame},
    {"score entry", Body, 60, 120, "WMW\n", 12, Black, kInsideFrame},
    // The help page.
    {"help", Title, 90, 17, "ON-LINE HELP", 2, Black, kInsideFrame},
    {"help", Body, 15, 35, "LEFT Key  -> Rotate   counter clockwise.", 14, Black, kInsideFrame},
    {"help", Body, 15, 50, "RIGHT Key -> Rotate   clockwise.", 14, Black, kInsideFrame},
    {"help", Body, 15, 65, "UP Key    -> Move   forward in the direction it", 14, Black,
     kInsideFrame},
    {"help", Body, 15, 75, "             is pointing.", 14, Black, kInsideFrame},
    {"help", Body, 15, 90, "DOWN Key  -> Stop   from moving.", 14, Black, kInsideFrame},
    {"help", Body, 15, 105, "CTRL Key  -> Jump to a position on the screen.", 14, Black,
     kInsideFrame},
    {"help", Body, 15, 120, "SPACE Key -> Fire.", 14, Black, kInsideFrame},
    {"help", Body, 15, 135, "Extra ship every 50,000 points.", 14, Black, kInsideFrame},
    {"help", Body, 35, 155, "<- Run into battery and gain back shield.", 14, Black, kInsideFrame},
    {"help", Body, 35, 170, "<- Star of Destruction.  Loose shield.", 14, Black, kInsideFrame},
    {"help", Body, 15, 185, "Object: Use your ship to shoot all of the zarkons", 14, Black,
     kInsideFrame},
    {"help", Body, 15, 195, "        before they run into you.", 14, Black, kInsideFrame},
    // The configuration screen.
    {"configuration", Title, 80, 20, "CONFIGURATION", 2, MenuPicture, kWholeScreen},
    {"configuration", Body, 150, 70, "KEYBOARD", 3, Panel, highlightBar(70)},
    {"configuration", Body, 150, 90, "JOYSTICK", 3, Panel, highlightBar(90)},
    {"configuration", Body, 130, 130, "MAIN MENU   ", 3, Panel, highlightBar(130)},
    {"configuration", Body, 150, 70, "KEYBOARD", 14, Black, highlightBar(70)},
    {"configuration", Body, 130, 130, "MAIN MENU   ", 14, Black, highlightBar(130)},
    {"configuration", Body, 130, 70, "[]", 3, Panel, highlightBar(70)},
    {"configuration", Body, 130, 90, "[]", 14, Black, highlightBar(90)},
};

}  // namespace

// The table has static storage and its texts are string literals, so the span and the views in it
// stay valid for the whole run. The span takes its length from the array, so adding or removing a
// row needs no count changed.
std::span<const GameText> gameTexts() { return kTexts; }

}  // namespace zarkon

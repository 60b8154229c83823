// Every text the game draws, where it draws it, in which font and colour and
// over what, with the area it must stay in: the screens, the menu and the
// frame loop draw from this table, and the asset builder makes the fonts to
// fit it and the pictures to keep these texts readable. Formatted texts (a
// level, a score, initials) are listed with their widest values.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "gfx/text_renderer.h"
#include "input/joystick.h"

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
inline constexpr ScreenArea kBottomStrip{0, 180, 319, 199};

// The 120x15 highlight bar of a menu or configuration entry whose text has
// its baseline at y: its top edge lies 10 rows above the baseline.
constexpr ScreenArea highlightBar(int y) { return {105, y - 10, 224, y + 4}; }

struct ScreenText {
    std::string_view where;
    GameFont font;
    std::int16_t x, y;      // as given to setTextPosition
    std::string_view text;  // as drawn; formatted texts with their widest values
    std::int16_t colour;
    Backdrop backdrop;
    ScreenArea inside;

    // The same text elsewhere or in another colour over another backdrop.
    constexpr ScreenText with(std::string_view otherText) const {
        ScreenText t = *this;
        t.text = otherText;
        return t;
    }
    constexpr ScreenText highlighted() const {
        ScreenText t = *this;
        t.colour = 14;
        t.backdrop = Backdrop::Black;
        return t;
    }
};

// Draws the text at its place, in the colour in force: some texts come in a
// colour the screen set for another.
inline void drawAtItsPlace(TextRenderer& renderer, const ScreenText& t) {
    renderer.setTextPosition(t.x, t.y);
    renderer.drawText(t.text);
}
inline void drawAtItsPlace(TextRenderer& renderer, const ScreenText& t, std::string_view text) {
    renderer.setTextPosition(t.x, t.y);
    renderer.drawText(text);
}

namespace screen_text {

using enum GameFont;
using enum Backdrop;

// The title at start-up and over the menu.
inline constexpr ScreenText kStartTitle{"title picture", Title, 125,          20,
                                        "ZARKON",        2,     TitlePicture, kWholeScreen};
inline constexpr ScreenText kMenuTitle{"main menu", Title, 125,         20,
                                       "ZARKON",    2,     MenuPicture, kWholeScreen};
// The menu entries, on the panel and, highlighted, on the black bar. Each
// text is 14 characters wide, trailing blanks included.
inline constexpr ScreenText kMenuEntries[] = {
    {"menu entry", Body, 120, 70, "START NEW GAME", 3, Panel, highlightBar(70)},
    {"menu entry", Body, 120, 90, "ON-LINE HELP  ", 3, Panel, highlightBar(90)},
    {"menu entry", Body, 120, 110, "HIGH SCORES   ", 3, Panel, highlightBar(110)},
    {"menu entry", Body, 120, 130, "CONFIGURATION ", 3, Panel, highlightBar(130)},
    {"menu entry", Body, 120, 150, "EXIT TO DOS   ", 3, Panel, highlightBar(150)},
};
inline constexpr ScreenText kSlowerKey{"speed key",   Body, 2,     197,
                                       "<F9> Slower", 4,    Black, kBottomStrip};
inline constexpr ScreenText kFasterKey{"speed key",    Body, 250,   197,
                                       "<F10> Faster", 4,    Black, kBottomStrip};

// Play.
inline constexpr ScreenText kLevelStart{"level start", Title, 110,           90,
                                        "Level  88",   4,     LevelPictures, kWholeScreen};
inline constexpr ScreenText kGetReady{"level start", Title,       90, 110, "Get ready . . .", 4,
                                      LevelPictures, kWholeScreen};
inline constexpr ScreenText kGameOver{"game over", Title, 100,           110,
                                      "Game Over", 12,    LevelPictures, kWholeScreen};
inline constexpr ScreenText kScore{"score", Body,          0,           0, "88888888",
                                   12,      LevelPictures, kWholeScreen};

// High scores: the title, then a row every 25 lines from the first.
inline constexpr ScreenText kHighScoresTitle{"high scores", Title, 90,    20,
                                             "HIGH SCORES", 2,     Black, kInsideFrame};
inline constexpr ScreenText kBestOfTheBest{"high scores",          Body, 90,    40,
                                           "THE BEST OF THE BEST", 12,   Black, kInsideFrame};
inline constexpr ScreenText kFirstRowInitials{"high scores", Body, 60,    75,
                                              "WMW\n",       14,   Black, kInsideFrame};
inline constexpr ScreenText kFirstRowScore{"high scores", Body, 200,   75,
                                           "88888888",    14,   Black, kInsideFrame};
inline constexpr std::int16_t kHighScoreRowStep = 25;
inline constexpr ScreenText kCongratulations{"score entry",     Title, 55,    45,
                                             "CONGRATULATIONS", 14,    Black, kInsideFrame};
inline constexpr ScreenText kHonorsList{
    "score entry", Body,        40, 65, "You have made the high scores honors list", 1,
    Black,         kInsideFrame};
inline constexpr ScreenText kInitialsLabel{"score entry", Body, 50,    100,
                                           "Initials",    16,   Black, kInsideFrame};
inline constexpr ScreenText kScoreLabel{"score entry", Body, 170,   100,
                                        "Score",       16,   Black, kInsideFrame};
inline constexpr ScreenText kNewScore{"score entry", Body, 170,   120,
                                      "88888888",    12,   Black, kInsideFrame};
inline constexpr ScreenText kInitialsUnderline{"score entry", Body, 60,    127,
                                               "===",         12,   Black, kInsideFrame};
inline constexpr ScreenText kNewInitials{"score entry", Body, 60,    120,
                                         "WMW\n",       12,   Black, kInsideFrame};

// The help page. The spaces inside the texts line the arrows and words up;
// they are part of the page.
inline constexpr ScreenText kHelpTitle{"help",         Title, 90,    17,
                                       "ON-LINE HELP", 2,     Black, kInsideFrame};
inline constexpr ScreenText kHelpLines[] = {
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
};

// The configuration screen: its entries in the order of the screen, and
// the mark beside the device in use.
inline constexpr ScreenText kConfigurationTitle{"configuration", Title, 80,          20,
                                                "CONFIGURATION", 2,     MenuPicture, kWholeScreen};
inline constexpr ScreenText kConfigurationEntries[] = {
    {"configuration", Body, 150, 70, "KEYBOARD", 3, Panel, highlightBar(70)},
    {"configuration", Body, 150, 90, "JOYSTICK", 3, Panel, highlightBar(90)},
    {"configuration", Body, 130, 130, "MAIN MENU   ", 3, Panel, highlightBar(130)},
};
inline constexpr std::string_view kDeviceMark = "[]";
inline constexpr std::int16_t kDeviceMarkX = 130;

// Joystick calibration, in the bottom strip of the menu (the prompts are
// the joystick's own, input/joystick.h).
constexpr ScreenText calibrationPrompt(std::size_t step) {
    return {"calibration",
            Body,
            kCalibrationSteps[step].x,
            kCalibrationSteps[step].y,
            kCalibrationSteps[step].prompt,
            14,
            Black,
            kBottomStrip};
}

inline constexpr ScreenText kAll[] = {
    kStartTitle,
    kMenuTitle,
    kMenuEntries[0],
    kMenuEntries[1],
    kMenuEntries[2],
    kMenuEntries[3],
    kMenuEntries[4],
    kMenuEntries[0].highlighted(),
    kMenuEntries[4].highlighted(),
    kSlowerKey,
    kFasterKey,
    calibrationPrompt(0),
    calibrationPrompt(1),
    calibrationPrompt(2),
    kLevelStart.with("Level  1"),
    kLevelStart,
    kGetReady,
    kGameOver,
    kScore.with("0000000"),
    kScore,
    kHighScoresTitle,
    kBestOfTheBest,
    kFirstRowInitials,
    {"high scores", Body, 60, 75 + 4 * kHighScoreRowStep, "WMW\n", 14, Black, kInsideFrame},
    kFirstRowScore.with("0050000"),
    {"high scores", Body, 200, 75 + 4 * kHighScoreRowStep, "88888888", 14, Black, kInsideFrame},
    kCongratulations,
    kHonorsList,
    kInitialsLabel,
    kScoreLabel,
    kNewScore,
    kInitialsUnderline,
    kNewInitials,
    kHelpTitle,
    kHelpLines[0],
    kHelpLines[1],
    kHelpLines[2],
    kHelpLines[3],
    kHelpLines[4],
    kHelpLines[5],
    kHelpLines[6],
    kHelpLines[7],
    kHelpLines[8],
    kHelpLines[9],
    kHelpLines[10],
    kHelpLines[11],
    kConfigurationTitle,
    kConfigurationEntries[0],
    kConfigurationEntries[1],
    kConfigurationEntries[2],
    kConfigurationEntries[0].highlighted(),
    kConfigurationEntries[2].highlighted(),
    {"configuration", Body, kDeviceMarkX, 70, kDeviceMark, 3, Panel, highlightBar(70)},
    {"configuration", Body, kDeviceMarkX, 90, kDeviceMark, 14, Black, highlightBar(90)},
};

}  // namespace screen_text

constexpr std::span<const ScreenText> screenTexts() { return screen_text::kAll; }

}  // namespace zarkon

#include "screens/high_score_screens.h"

#include <cstdio>
#include <string>

#include "screens/key_codes.h"
#include "screens/page_frame.h"

namespace zarkon {

namespace {

constexpr std::int16_t kSubtitleColour = 12;
constexpr std::int16_t kEntryColour = 12;  // the new score, its underline and the initials
constexpr std::int16_t kRowColour = 14;
constexpr std::int16_t kMessageColour = 1;
constexpr std::int16_t kLabelColour = 16;

// Scores show as at least seven digits, zero-filled, as a 32-bit long.
std::string scoreText(std::uint32_t score) {
    char text[16];
    std::snprintf(text, sizeof text, "%07ld", static_cast<long>(static_cast<std::int32_t>(score)));
    return text;
}

// The line feed only moves the pen down a line.
std::string initialsLine(std::string_view initials) { return std::string(initials) + "\n"; }

// Common to both screens: black page, title, frame.
void openHighScorePage(Services& s) { openFramedPage(s, 90, 20, "HIGH SCORES"); }

// One keystroke that may become an initial. Keys without a character code
// and the line feed of Ctrl-Enter are passed over: names.dat has no
// separators, so either would spoil the names behind it.
std::uint8_t readInitial(Pc& pc) {
    for (;;) {
        const int code = readKeyCode(pc);
        if (!isExtendedKey(code) && code != kKeyLineFeed) return static_cast<std::uint8_t>(code);
    }
}

}  // namespace

void showHighScores(Services& s, const HighScoreTable& table) {
    openHighScorePage(s);

    s.text.setTextColour(kSubtitleColour);
    s.text.loadFont(s.files(), "2.zkn");
    s.text.setTextPosition(90, 40);
    s.text.drawText("THE BEST OF THE BEST");

    s.text.setTextColour(kRowColour);
    for (std::size_t i = 0; i < kHighScoreRows; ++i) {
        const auto y = static_cast<std::int16_t>(75 + 25 * i);
        s.text.setTextPosition(60, y);
        s.text.drawText(initialsLine(initialsText(table.rows[i].initials)));
        s.text.setTextPosition(200, y);
        s.text.drawText(scoreText(table.rows[i].score));
    }

    s.kit.flipToScreen();
    s.fader.fadeIn(s.masterPalette);
    waitForAnyKey(s.pc);
}

void enterHighScore(Services& s, HighScoreTable& table, std::uint32_t score) {
    Initials entry = makeInitials("   ");
    // Keys pressed during the game's last moments must not become initials.
    discardWaitingKeys(s.pc);

    openHighScorePage(s);
    s.text.setTextColour(kRowColour);
    s.text.setTextPosition(55, 45);
    s.text.drawText("CONGRATULATIONS");

    s.text.loadFont(s.files(), "2.zkn");
    s.text.setTextColour(kMessageColour);
    s.text.setTextPosition(40, 65);
    s.text.drawText("You have made the high scores honors list");
    s.text.setTextPosition(50, 100);
    s.text.setTextColour(kLabelColour);
    s.text.drawText("Initials");
    s.text.setTextPosition(170, 100);
    s.text.drawText("Score");
    s.text.setTextPosition(170, 120);
    s.text.setTextColour(kEntryColour);
    s.text.drawText(scoreText(score));

    s.kit.flipToScreen();
    s.fader.fadeIn(s.masterPalette);

    const std::int16_t row = table.placeScore(score);

    s.text.setTextPosition(60, 127);
    s.text.drawText("===");

    // Each pass draws the whole entry over the last without clearing; the
    // spaces ink nothing, so only the newest initial adds to the page.
    for (std::size_t position = 0; position < 3; ++position) {
        s.text.setTextPosition(60, 120);
        s.text.drawText(initialsLine(initialsText(entry)));
        s.kit.flipToScreen();
        entry[position] = readInitial(s.pc);
    }
    s.text.setTextPosition(60, 120);
    s.text.drawText(initialsLine(initialsText(entry)));
    s.kit.flipToScreen();

    table.saveHighScores(s.files(), row, entry);
    showHighScores(s, table);
}

}  // namespace zarkon

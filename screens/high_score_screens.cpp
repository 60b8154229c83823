#include "screens/high_score_screens.h"

#include <cstdio>
#include <string>

#include "input/key_codes.h"
#include "screens/framed_panel.h"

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
void openHighScorePage(Machine& m) { openFramedPage(m, 90, 20, "HIGH SCORES"); }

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

void showHighScores(Machine& m, const HighScoreTable& table) {
    openHighScorePage(m);

    m.text.setTextColour(kSubtitleColour);
    m.text.loadFont(m.files(), "2.zkn");
    m.text.setTextPosition(90, 40);
    m.text.drawText("THE BEST OF THE BEST");

    m.text.setTextColour(kRowColour);
    for (std::size_t i = 0; i < kHighScoreRows; ++i) {
        const auto y = static_cast<std::int16_t>(75 + 25 * i);
        m.text.setTextPosition(60, y);
        m.text.drawText(initialsLine(initialsText(table.rows[i].initials)));
        m.text.setTextPosition(200, y);
        m.text.drawText(scoreText(table.rows[i].score));
    }

    m.kit.flipToScreen();
    m.fader.fadeIn(m.masterPalette);
    waitForAnyKey(m.pc);
}

void enterHighScore(Machine& m, HighScoreTable& table, std::uint32_t score) {
    Initials entry = makeInitials("   ");
    // Keys pressed during the game's last moments must not become initials.
    discardWaitingKeys(m.pc);

    openHighScorePage(m);
    m.text.setTextColour(kRowColour);
    m.text.setTextPosition(55, 45);
    m.text.drawText("CONGRATULATIONS");

    m.text.loadFont(m.files(), "2.zkn");
    m.text.setTextColour(kMessageColour);
    m.text.setTextPosition(40, 65);
    m.text.drawText("You have made the high scores honors list");
    m.text.setTextPosition(50, 100);
    m.text.setTextColour(kLabelColour);
    m.text.drawText("Initials");
    m.text.setTextPosition(170, 100);
    m.text.drawText("Score");
    m.text.setTextPosition(170, 120);
    m.text.setTextColour(kEntryColour);
    m.text.drawText(scoreText(score));

    m.kit.flipToScreen();
    m.fader.fadeIn(m.masterPalette);

    const std::int16_t row = table.placeScore(score);

    m.text.setTextPosition(60, 127);
    m.text.drawText("===");

    // Each pass draws the whole entry over the last without clearing; the
    // spaces ink nothing, so only the newest initial adds to the page.
    for (std::size_t position = 0; position < 3; ++position) {
        m.text.setTextPosition(60, 120);
        m.text.drawText(initialsLine(initialsText(entry)));
        m.kit.flipToScreen();
        entry[position] = readInitial(m.pc);
    }
    m.text.setTextPosition(60, 120);
    m.text.drawText(initialsLine(initialsText(entry)));
    m.kit.flipToScreen();

    table.saveHighScores(m.files(), row, entry);
    showHighScores(m, table);
}

}  // namespace zarkon

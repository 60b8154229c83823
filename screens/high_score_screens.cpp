#include "screens/high_score_screens.h"

#include <cstdio>
#include <string>

#include "input/key_codes.h"
#include "screens/framed_panel.h"
#include "session/screen_texts.h"

namespace zarkon {

namespace {

using namespace screen_text;

// Scores show as at least seven digits, zero-filled, as a 32-bit long.
std::string scoreText(std::uint32_t score) {
    char text[16];
    std::snprintf(text, sizeof text, "%07ld", static_cast<long>(static_cast<std::int32_t>(score)));
    return text;
}

// The line feed only moves the pen down a line.
std::string initialsLine(std::string_view initials) { return std::string(initials) + "\n"; }

// Common to both screens: black page, title, frame.
void openHighScorePage(Machine& m) {
    openFramedPage(m, kHighScoresTitle.x, kHighScoresTitle.y, kHighScoresTitle.text);
}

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

    m.text.setTextColour(kBestOfTheBest.colour);
    m.text.loadFont(m.files(), "2.zkn");
    drawAtItsPlace(m.text, kBestOfTheBest);

    m.text.setTextColour(kFirstRowInitials.colour);
    for (std::size_t i = 0; i < kHighScoreRows; ++i) {
        const auto y = static_cast<std::int16_t>(kFirstRowInitials.y + kHighScoreRowStep * i);
        m.text.setTextPosition(kFirstRowInitials.x, y);
        m.text.drawText(initialsLine(initialsText(table.rows[i].initials)));
        m.text.setTextPosition(kFirstRowScore.x, y);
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
    m.text.setTextColour(kCongratulations.colour);
    drawAtItsPlace(m.text, kCongratulations);

    m.text.loadFont(m.files(), "2.zkn");
    m.text.setTextColour(kHonorsList.colour);
    drawAtItsPlace(m.text, kHonorsList);
    m.text.setTextColour(kInitialsLabel.colour);
    drawAtItsPlace(m.text, kInitialsLabel);
    drawAtItsPlace(m.text, kScoreLabel);
    // The new score, its underline and the initials share one colour.
    m.text.setTextColour(kNewScore.colour);
    drawAtItsPlace(m.text, kNewScore, scoreText(score));

    m.kit.flipToScreen();
    m.fader.fadeIn(m.masterPalette);

    const std::int16_t row = table.placeScore(score);

    drawAtItsPlace(m.text, kInitialsUnderline);

    // Each pass draws the whole entry over the last without clearing; the
    // spaces ink nothing, so only the newest initial adds to the page.
    for (std::size_t position = 0; position < 3; ++position) {
        drawAtItsPlace(m.text, kNewInitials, initialsLine(initialsText(entry)));
        m.kit.flipToScreen();
        entry[position] = readInitial(m.pc);
    }
    drawAtItsPlace(m.text, kNewInitials, initialsLine(initialsText(entry)));
    m.kit.flipToScreen();

    table.saveHighScores(m.files(), row, entry);
    showHighScores(m, table);
}

}  // namespace zarkon

// The five best results with the initials of the players who made them, and
// their two files: names.dat (five times three bytes of initials) and
// score.dat (five 16-bit little-endian words of score / 100).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zarkon {

class GameDirectory;

inline constexpr std::size_t kHighScoreRows = 5;
inline constexpr std::size_t kNamesFileBytes = 15;
inline constexpr std::size_t kScoreFileBytes = 10;
inline constexpr std::string_view kNamesFileName = "names.dat";
inline constexpr std::string_view kScoreFileName = "score.dat";

// Three character codes as they were typed, then a terminating 0.
using Initials = std::array<std::uint8_t, 4>;

struct HighScoreEntry {
    Initials initials{};
    std::uint32_t score = 0;

    bool operator==(const HighScoreEntry&) const = default;
};

class HighScoreTable {
public:
    // Starts as the default table: "Ubo" with 50000 down to 10000.
    HighScoreTable();

    static HighScoreTable defaults() { return HighScoreTable{}; }

    // Fills the table from score.dat and names.dat. A missing file keeps the
    // defaults for its half of the table; a file too short to hold all five
    // rows, or one that cannot be read, does too, and says so on standard
    // error.
    void loadHighScores(const GameDirectory& files);

    // A score equal to row 4's qualifies.
    bool scoreQualifies(std::uint32_t score) const;

    // Puts a qualifying score in its row (above an equal one), moves the
    // scores below it down and returns the row. The initials stay where they
    // are until saveHighScores.
    std::int16_t placeScore(std::uint32_t score);

    // Saves names.dat with the new initials in `row` and score.dat as one
    // pair, then takes the initials back from names.dat. The table shows the
    // new order even when the save fails; the result is false then, and both
    // old files stay as they were.
    bool saveHighScores(GameDirectory& files, std::int16_t row, const Initials& newInitials);

    std::array<HighScoreEntry, kHighScoreRows> rows;

    bool operator==(const HighScoreTable&) const = default;
};

// Initials from up to three characters of text.
Initials makeInitials(std::string_view text);

// The initials up to their terminating 0, for drawing.
std::string_view initialsText(const Initials& initials);

}  // namespace zarkon

#include "session/high_score_table.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/game_files/game_directory.h"
#include "platform/game_files/messages.h"

namespace zarkon {

namespace {

constexpr std::array<std::uint32_t, kHighScoreRows> kDefaultScores = {50000, 40000, 30000, 20000,
                                                                      10000};
constexpr std::string_view kDefaultInitials = "Ubo";

// score.dat keeps score / 100 in a signed word (every score is whole
// hundreds: the rocks' points, game/rocks.h); anything larger is kept as the
// largest score the word can hold rather than wrapping round.
constexpr std::uint32_t kLargestStoredQuotient = 32767;

using NamesBytes = std::array<std::uint8_t, kNamesFileBytes>;

void takeNames(const std::vector<std::uint8_t>& bytes, HighScoreTable& table) {
    for (std::size_t row = 0; row < kHighScoreRows; ++row) {
        for (std::size_t k = 0; k < 3; ++k) table.rows[row].initials[k] = bytes[row * 3 + k];
        table.rows[row].initials[3] = 0;
    }
}

void reportShortFile(std::string_view name, std::size_t found, std::size_t needed) {
    PlayerMessage() << name << " holds " << found << " bytes, " << needed
                    << " are needed; the default high scores stay in its place";
}

}  // namespace

std::string_view initialsText(const Initials& initials) {
    const auto end = std::find(initials.begin(), initials.end(), std::uint8_t{0});
    return {reinterpret_cast<const char*>(initials.data()),
            static_cast<std::size_t>(end - initials.begin())};
}

Initials makeInitials(std::string_view text) {
    Initials initials{};
    for (std::size_t k = 0; k < 3 && k < text.size(); ++k)
        initials[k] = static_cast<std::uint8_t>(text[k]);
    return initials;
}

HighScoreTable::HighScoreTable() {
    for (std::size_t row = 0; row < kHighScoreRows; ++row) {
        rows[row].initials = makeInitials(kDefaultInitials);
        rows[row].score = kDefaultScores[row];
    }
}

void HighScoreTable::loadHighScores(const GameDirectory& files) {
    *this = HighScoreTable{};

    const FileRead scores = files.readFile(kScoreFileName, kSmallFileLimit);
    files.reportUnusable(scores, "the default high scores stay in its place");
    if (scores) {
        if (scores->size() < kScoreFileBytes) {
            reportShortFile(kScoreFileName, scores->size(), kScoreFileBytes);
        } else {
            for (std::size_t row = 0; row < kHighScoreRows; ++row) {
                const auto word =
                    static_cast<std::int16_t>((*scores)[row * 2] | ((*scores)[row * 2 + 1] << 8));
                // Widened with its sign, as the file has always been read.
                rows[row].score = static_cast<std::uint32_t>(std::int32_t{word} * 100);
            }
        }
    }

    const FileRead names = files.readFile(kNamesFileName, kSmallFileLimit);
    files.reportUnusable(names, "the default high scores stay in its place");
    if (names) {
        if (names->size() < kNamesFileBytes)
            reportShortFile(kNamesFileName, names->size(), kNamesFileBytes);
        else
            takeNames(*names, *this);
    }
}

bool HighScoreTable::scoreQualifies(std::uint32_t score) const {
    return score >= rows[kHighScoreRows - 1].score;
}

std::int16_t HighScoreTable::placeScore(std::uint32_t score) {
    std::size_t r = 0;
    while (r < kHighScoreRows - 1 && rows[r].score > score) ++r;
    for (std::size_t row = kHighScoreRows - 1; row > r; --row)
        rows[row].score = rows[row - 1].score;
    rows[r].score = score;
    return static_cast<std::int16_t>(r);
}

bool HighScoreTable::saveHighScores(GameDirectory& files, std::int16_t row,
                                    const Initials& newInitials) {
    const auto r = static_cast<std::size_t>(std::clamp<std::int16_t>(row, 0, kHighScoreRows - 1));

    // The old rows above r, the new initials, then the old rows r..3; the old
    // row 4 drops out.
    NamesBytes names{};
    for (std::size_t out = 0; out < kHighScoreRows; ++out) {
        const Initials& source = out < r    ? rows[out].initials
                                 : out == r ? newInitials
                                            : rows[out - 1].initials;
        for (std::size_t k = 0; k < 3; ++k) names[out * 3 + k] = source[k];
    }

    std::array<std::uint8_t, kScoreFileBytes> scores{};
    for (std::size_t out = 0; out < kHighScoreRows; ++out) {
        const std::uint32_t quotient = std::min(rows[out].score / 100, kLargestStoredQuotient);
        scores[out * 2] = static_cast<std::uint8_t>(quotient & 0xFF);
        scores[out * 2 + 1] = static_cast<std::uint8_t>(quotient >> 8);
    }
    // The two files are one table: both are saved or neither is.
    const bool saved = files.writeFilePair(kNamesFileName, names, kScoreFileName, scores);

    // The table takes its names back from the file, so that table and file
    // agree; when the files could not be written the old ones are still
    // there, and the new order comes from memory instead.
    FileRead readBack;
    if (saved) readBack = files.readFile(kNamesFileName, kSmallFileLimit);
    if (readBack && readBack->size() >= kNamesFileBytes)
        takeNames(*readBack, *this);
    else
        takeNames(std::vector<std::uint8_t>(names.begin(), names.end()), *this);

    return saved;
}

}  // namespace zarkon

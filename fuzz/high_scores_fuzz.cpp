// score.dat and names.dat as they may be found, then one new entry placed and
// saved into the same directory and read back: what comes back must be the
// table that was saved (scores too large for the file as the largest it
// holds), and a failed write must leave the old file whole.
//
// The input, all of it optional (missing bytes read as 0):
//   byte 0     what can go wrong: bit 0 no score.dat, bit 1 no names.dat,
//              bit 2 the names.dat write fails, bit 3 the score.dat write
//              fails, bit 4 save at the row in bytes 2..3 without placing
//   byte 1     where the rest splits into score.dat and names.dat
//   bytes 2..5 the new score, 32-bit little-endian
//   bytes 6..8 the new initials
//   the rest   score.dat, then names.dat
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/memory_directory.h"
#include "session/high_score_table.h"

namespace {

using namespace zarkon;

constexpr std::size_t kControlBytes = 9;
constexpr std::uint32_t kLargestStoredQuotient = 32767;

std::uint8_t byteAt(std::span<const std::uint8_t> input, std::size_t at) {
    return at < input.size() ? input[at] : 0;
}

// What one row's score becomes through score.dat.
std::uint32_t throughTheFile(std::uint32_t score) {
    return std::min(score / 100, kLargestStoredQuotient) * 100;
}

void checkLoaded(const HighScoreTable& table, const fuzzing::MemoryDirectory& dir) {
    const HighScoreTable defaults;
    const auto scores = dir.readFile(kScoreFileName, kSmallFileLimit);
    const auto names = dir.readFile(kNamesFileName, kSmallFileLimit);
    for (std::size_t row = 0; row < kHighScoreRows; ++row) {
        const HighScoreEntry& entry = table.rows[row];
        FUZZ_CHECK(entry.initials[3] == 0);
        if (scores && scores->size() >= kScoreFileBytes) {
            // Each word is score / 100, read as signed and widened with its sign.
            const auto word =
                static_cast<std::int16_t>((*scores)[2 * row] | ((*scores)[2 * row + 1] << 8));
            FUZZ_CHECK(entry.score == static_cast<std::uint32_t>(std::int32_t{word} * 100));
        } else {
            FUZZ_CHECK(entry.score == defaults.rows[row].score);
        }
        if (names && names->size() >= kNamesFileBytes) {
            for (std::size_t k = 0; k < 3; ++k)
                FUZZ_CHECK(entry.initials[k] == (*names)[3 * row + k]);
        } else {
            FUZZ_CHECK(entry.initials == defaults.rows[row].initials);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zarkon::fuzzing::silenceGameMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto* dir = new fuzzing::MemoryDirectory;
    const std::span<const std::uint8_t> input(data, size);

    const std::uint8_t control = byteAt(input, 0);
    const std::uint32_t newScore = static_cast<std::uint32_t>(byteAt(input, 2)) |
                                   static_cast<std::uint32_t>(byteAt(input, 3)) << 8 |
                                   static_cast<std::uint32_t>(byteAt(input, 4)) << 16 |
                                   static_cast<std::uint32_t>(byteAt(input, 5)) << 24;
    const Initials newInitials{byteAt(input, 6), byteAt(input, 7), byteAt(input, 8), 0};
    const auto files = input.subspan(std::min(size, kControlBytes));
    const std::size_t split = std::min<std::size_t>(byteAt(input, 1), files.size());

    dir->clear();
    if (!(control & 0x01)) dir->put(kScoreFileName, files.first(split));
    if (!(control & 0x02)) dir->put(kNamesFileName, files.subspan(split));
    if (control & 0x04) dir->failingWrites.emplace(kNamesFileName);
    if (control & 0x08) dir->failingWrites.emplace(kScoreFileName);

    HighScoreTable table;
    table.loadHighScores(*dir);
    checkLoaded(table, *dir);

    const HighScoreTable loaded = table;
    std::int16_t row = 0;
    if (control & 0x10) {
        // A row that placeScore would never give.
        row = static_cast<std::int16_t>(newScore & 0xFFFF);
    } else {
        if (!table.scoreQualifies(newScore)) {
            FUZZ_CHECK(newScore < loaded.rows[kHighScoreRows - 1].score);
            return 0;
        }
        row = table.placeScore(newScore);
        // The first row whose score is not above the new one; equal scores
        // are placed above the old.
        std::size_t expected = 0;
        while (loaded.rows[expected].score > newScore) ++expected;
        FUZZ_CHECK(row == static_cast<std::int16_t>(expected));
        for (std::size_t r = 0; r < kHighScoreRows; ++r) {
            const std::uint32_t want = r < expected    ? loaded.rows[r].score
                                       : r == expected ? newScore
                                                       : loaded.rows[r - 1].score;
            FUZZ_CHECK(table.rows[r].score == want);
            FUZZ_CHECK(table.rows[r].initials == loaded.rows[r].initials);
        }
    }

    const HighScoreTable placed = table;
    const auto oldNames = dir->readFile(kNamesFileName, kSmallFileLimit);
    const auto oldScores = dir->readFile(kScoreFileName, kSmallFileLimit);
    const bool saved = table.saveHighScores(*dir, row, newInitials);
    // The two files are saved as one: a failure of either keeps both.
    const bool pairFails = (control & 0x0C) != 0;
    FUZZ_CHECK(saved == !pairFails);

    // The table shows the new order of initials whether or not the files
    // could be written.
    const std::size_t at =
        static_cast<std::size_t>(std::clamp<std::int16_t>(row, 0, kHighScoreRows - 1));
    for (std::size_t r = 0; r < kHighScoreRows; ++r) {
        const Initials& want = r < at    ? placed.rows[r].initials
                               : r == at ? newInitials
                                         : placed.rows[r - 1].initials;
        FUZZ_CHECK(table.rows[r].initials == want);
        FUZZ_CHECK(table.rows[r].score == placed.rows[r].score);
    }

    const auto newNames = dir->readFile(kNamesFileName, kSmallFileLimit);
    const auto newScores = dir->readFile(kScoreFileName, kSmallFileLimit);
    if (pairFails) {
        FUZZ_CHECK(newNames.outcome == oldNames.outcome && newNames.bytes == oldNames.bytes);
        FUZZ_CHECK(newScores.outcome == oldScores.outcome && newScores.bytes == oldScores.bytes);
    } else {
        FUZZ_CHECK(newNames && newNames->size() == kNamesFileBytes);
        FUZZ_CHECK(newScores && newScores->size() == kScoreFileBytes);
    }

    if (saved) {
        HighScoreTable reloaded;
        reloaded.loadHighScores(*dir);
        for (std::size_t r = 0; r < kHighScoreRows; ++r) {
            FUZZ_CHECK(reloaded.rows[r].initials == table.rows[r].initials);
            FUZZ_CHECK(reloaded.rows[r].score == throughTheFile(table.rows[r].score));
        }
    }
    return 0;
}

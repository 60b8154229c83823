// The games kept in games/: the table's and the latest twenty, no others;
// the index beside score.dat names each entry's game, and --scores shows it.
#include "app/kept_games.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/scratch_directory.h"

namespace zarkon {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

// An entry as the entry screen makes it: the row below moves down.
int enter(HighScoreTable& table, std::uint32_t score, const std::string& initials) {
    // Only the initials are moved here, from the bottom row up, so that each is read before it is
    // overwritten: for a new row 0, row 3 goes to row 4 first and row 0 to row 1 last.
    const int row = table.placeScore(score);
    for (int r = static_cast<int>(kHighScoreRows) - 1; r > row; --r)
        table.rows[r].initials = table.rows[r - 1].initials;
    table.rows[row].initials = makeInitials(initials);
    return row;
}

// The sorted set makes the comparison independent of the order in which the directory lists its
// files.
std::set<std::string> recordingsIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".rec") names.insert(e.path().filename().string());
    return names;
}

// Each pass has its own KeptGames, so only the files on disk and the table carry over from game to
// game. A score of 100 stays below the table's lowest, 10000, so games 1 to 6 alone enter it, and
// the sixth pushes the first out of the five rows.
TEST(KeptGames, AfterThirtyGamesTheTablesAndTheLatestTwentyAreKept) {
    ScratchDirectory scratch("kept-games");
    GameDirectory files(scratch.path());
    HighScoreTable table;  // 50000 down to 10000
    fs::create_directories(scratch.path() / "games");
    std::ofstream(scratch.path() / "games" / "mine.rec") << "a file of the player's own\n";

    std::vector<std::string> names;
    const std::int64_t start = 1'800'000'000;
    for (int i = 0; i < 30; ++i) {
        KeptGames kept(files);
        auto out = kept.begin(start + i * 100);
        ASSERT_TRUE(out);
        *out << "zarkon-recording 2\n";
        // Closing puts the buffered header line on disk before the calls that finish the game.
        out->close();
        names.push_back(kept.recording());
        GameSeen game;
        game.endMicros = 30'000'000;
        // Games 1 to 6 each beat the table; the later ones score little.
        game.score = i >= 1 && i <= 6 ? 60000 + 100 * static_cast<std::uint32_t>(i) : 100;
        // The game is reported here before it has a row or initials; entryMade gets the same game
        // again once both are filled in.
        kept.gameOver(game, 1);
        if (table.scoreQualifies(game.score)) {
            const std::string initials = "a" + std::string(1, static_cast<char>('a' + i)) + "z";
            game.row = enter(table, game.score, initials);
            game.initials = initials;
            kept.entryMade(game, 1);
        }
        // The table is passed after the new entry is in it, so what to keep is decided from the
        // rows as they now stand.
        kept.end(table);
    }
    // A run without a game keeps nothing.
    {
        // No gameOver follows begin here, so end must drop this recording, and game 10 must still
        // count among the latest twenty.
        KeptGames kept(files);
        ASSERT_TRUE(kept.begin(start + 5000));
        kept.end(table);
    }

    std::set<std::string> expected = {"mine.rec"};           // never ours to remove
    for (int i = 2; i <= 6; ++i) expected.insert(names[i]);  // game 1 left the table
    for (int i = 10; i < 30; ++i) expected.insert(names[i]);
    EXPECT_EQ(recordingsIn(scratch.path() / "games"), expected);
    // Five games of the table and games 10 to 29 make 25; mine.rec is not counted.
    EXPECT_EQ(readKeptGames(files).size(), 25u);

    const auto rows = readScoreGames(files, table);
    for (int r = 0; r < 5; ++r) {
        ASSERT_TRUE(rows[r]) << "row " << r + 1;
        // Row 0 holds game 6 with 60600 points and row 4 holds game 2 with 60200, hence 6 - r.
        EXPECT_EQ(rows[r]->recording, names[6 - r]);
        EXPECT_EQ(rows[r]->score, table.rows[r].score);
    }
    // The table in its two files, as the game keeps it.
    {
        // The block closes both files before describeScores reads them. This stream hides the
        // vector of the same name only until the block ends.
        std::ofstream names(scratch.path() / "names.dat", std::ios::binary);
        std::ofstream scores(scratch.path() / "score.dat", std::ios::binary);
        for (const HighScoreEntry& e : table.rows) {
            names.write(reinterpret_cast<const char*>(e.initials.data()), 3);
            // Scores are stored in hundreds as two bytes, low byte first: 60600 becomes 606,
            // written as 0x5E 0x02.
            const std::uint32_t hundreds = e.score / 100;
            scores.put(static_cast<char>(hundreds & 0xFF)).put(static_cast<char>(hundreds >> 8));
        }
    }
    const std::string shown = describeScores(files);
    // Game 6 began 600 seconds after the start time, which is 08:00:00 UTC, and its 30'000'000
    // microseconds show as 30.0 s.
    EXPECT_NE(shown.find("1. agz    60600  " + names[6] +
                         ", 2027-01-15 08:10:00 UTC, 30.0 s, "
                         "game speed 0.0 ms, not paused"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("5. acz    60200  " + names[2] + ", "), std::string::npos) << shown;
}

TEST(KeptGames, AnEntryTheTableNoLongerHoldsNamesNoGame) {
    ScratchDirectory scratch("kept-index");
    GameDirectory files(scratch.path());
    HighScoreTable table;
    {
        KeptGames kept(files);
        ASSERT_TRUE(kept.begin(1'800'000'000));
        GameSeen game;
        game.score = 60000;
        kept.gameOver(game, 1);
        game.row = enter(table, 60000, "abc");
        game.initials = "abc";
        kept.entryMade(game, 1);
        kept.end(table);
    }
    EXPECT_TRUE(readScoreGames(files, table)[0]);
    // Another run, not kept, put other initials there.
    table.rows[0].initials = makeInitials("xyz");
    // Row and score still agree with the index; the initials alone differ, and that must be enough
    // to break the link.
    EXPECT_FALSE(readScoreGames(files, table)[0]);
    // A hand-edited index cannot name a file outside games/.
    std::ofstream(scratch.path() / std::string(kScoreGamesFile))
        << "1 60000 78797a ../score.dat 1\n";
    // 78797a is "xyz" in hexadecimal ASCII, so score and initials fit the table and the refusal
    // has to come from the recording's name.
    EXPECT_FALSE(readScoreGames(files, table)[0]);
}

TEST(KeptGames, AGameThatCannotBeKeptIsToldInOneLine) {
    ScratchDirectory scratch("kept-unwritable");
    std::ofstream(scratch.path() / "games") << "a file where the folder would be\n";
    GameDirectory files(scratch.path());
    KeptGames kept(files);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(kept.begin(1'800'000'000));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(
        said.find("cannot keep this game's recording in " + (scratch.path() / "games").string()),
        std::string::npos)
        << said;
    EXPECT_NE(said.find("the game goes on"), std::string::npos) << said;
    // Nothing to finish, nothing removed.
    GameSeen game;
    // These calls must do no harm after a begin that failed, so a caller need not remember whether
    // a recording was opened.
    kept.gameOver(game, 1);
    kept.end(HighScoreTable{});
    EXPECT_TRUE(fs::is_regular_file(scratch.path() / "games"));
}

}  // namespace
}  // namespace zarkon

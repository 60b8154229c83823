// Every game kept: each run in the window is recorded as it is played into
// games/ under the player's directory. Kept are the recordings of the games
// in the high-score table and of the latest games; older ones are removed.
//
// games/games.txt lists the kept games, oldest first, a line each:
//   <recording> <game> <date> <seconds> <score> <level> <game speed ms> <pauses>
// (the game's number in its recording, from 1; the date in seconds since
// 1970). Beside score.dat and names.dat, which stay as the game writes them,
// score-games.txt names the game that made each entry of the table:
//   <row> <score> <initials as hex> <recording> <game>
// An entry counts only while the table still holds that score and those
// initials in that row.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/play_watcher.h"
#include "platform/game_files/game_directory.h"
#include "session/high_score_table.h"

namespace zarkon {

inline constexpr std::string_view kKeptGamesFolder = "games";
inline constexpr std::string_view kKeptGamesList = "games.txt";
inline constexpr std::string_view kScoreGamesFile = "score-games.txt";
inline constexpr std::size_t kLatestGamesKept = 20;
// What a line of games.txt may say: the bounds keep every line short.
inline constexpr std::size_t kMostGamesInARun = 1'000'000;
inline constexpr std::int64_t kLatestDate = 2'147'483'647;
inline constexpr double kLongestGameSeconds = 10'000'000;

struct KeptGame {
    std::string recording;  // its name in games/
    std::size_t game = 1;
    std::int64_t date = 0;
    double seconds = 0;
    std::uint32_t score = 0;
    int level = 0;
    double frameDelay = 0;
    std::uint32_t pauses = 0;
};

struct ScoreGame {
    std::uint32_t score = 0;
    std::string initials;
    std::string recording;
    std::size_t game = 1;
};

// A name the program itself gives a recording in games/: only such files
// are ever removed.
bool isKeptRecordingName(std::string_view name);

std::vector<KeptGame> readKeptGames(const GameDirectory& files);
// The two files' text: a line that does not fit is passed over.
std::vector<KeptGame> parseKeptGames(std::string_view text);
std::string formatKeptGames(const std::vector<KeptGame>& games);
// Row by row as score-games.txt has them, and (readScoreGames) only those
// the table still holds.
std::array<std::optional<ScoreGame>, kHighScoreRows> savedScoreGames(const GameDirectory& files);
std::array<std::optional<ScoreGame>, kHighScoreRows> parseScoreGames(std::string_view text);
std::string formatScoreGames(const std::array<std::optional<ScoreGame>, kHighScoreRows>& rows);
std::array<std::optional<ScoreGame>, kHighScoreRows> readScoreGames(const GameDirectory& files,
                                                                    const HighScoreTable& table);

class KeptGames {
public:
    explicit KeptGames(GameDirectory& files);

    // A new recording of this run, named after the clock's start; nothing,
    // with one line said, when it cannot be made (the game plays on).
    std::optional<std::ofstream> begin(std::int64_t epochSeconds);
    const std::string& recording() const { return name_; }

    void gameOver(const GameSeen& game, std::size_t number);
    void entryMade(const GameSeen& game, std::size_t number);

    // The run has ended: a recording without a game is not kept, and of the
    // others only those the table names and the latest games stay.
    void end(const HighScoreTable& table);

private:
    void saveList();
    void saveScoreGames(const std::array<std::optional<ScoreGame>, kHighScoreRows>& rows);

    GameDirectory& files_;
    std::filesystem::path folder_;
    std::string name_;
    std::int64_t epoch_ = 0;
    std::vector<KeptGame> list_;
    std::size_t gamesThisRun_ = 0;
    std::array<std::optional<ScoreGame>, kHighScoreRows> scoreGames_;
};

// --scores: the table with each entry's recording, its date, length, game
// speed and whether it was paused.
std::string describeScores(const GameDirectory& files);

}  // namespace zarkon

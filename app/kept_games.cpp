/*
 * Ties the recordings in the games folder to two text files, one listing the games played and one
 * linking high-score rows to the games that made them. Both files go through a parse and format
 * pair, so what one writes the other must accept. A run calls begin() first; until it succeeds
 * name_ stays empty, and gameOver(), entryMade() and end() then return at once. These later steps
 * read the files again before changing them, and end() prunes old recordings by what both files
 * say.
 */
#include "app/kept_games.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <sstream>

#include "platform/game_files/messages.h"
#include "platform/os/os.h"

namespace zarkon {
namespace {

constexpr std::size_t kListFileLimit = 1 << 20;

// Hex keeps the initials one word in a line that is read back by splitting at white space: "JOE"
// becomes 4a4f45, and a space or zero byte cannot break the line. The cast to unsigned char stops
// a byte above 7f from being sign-extended to eight digits.
std::string hexOf(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
        out += hex;
    }
    return out;
}

// The inverse of hexOf, lowercase digits only. The length and digits are checked first, so
// std::stoi cannot throw; an empty string gives an empty result, and the caller checks the length
// it needs.
std::optional<std::string> bytesOfHex(const std::string& hex) {
    if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdef") != std::string::npos)
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Takes exactly three bytes whatever they are, so a zero byte is kept and compared like any other.
std::string initialsOf(const HighScoreEntry& entry) {
    return std::string(reinterpret_cast<const char*>(entry.initials.data()), 3);
}

bool save(GameDirectory& dir, std::string_view name, const std::string& text) {
    return dir.writeFile(
        name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The date and time of day in UTC, by the calendar alone (the same on
// every system): {year, month, day, hours, minutes, seconds}.
std::array<int, 6> utcParts(std::int64_t seconds) {
    using namespace std::chrono;
    const sys_seconds at{std::chrono::seconds(seconds)};
    // floor, not a plain cast, so that a time before 1970 still falls on the right day: -1 gives
    // 1969-12-31 with 86399 seconds into it, which is 23:59:59.
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    // Seconds since midnight. For 1000000000 this is 6400 on 2001-09-09: 6400 / 3600 = 1, 6400 /
    // 60 % 60 = 46 and 6400 % 60 = 40, so 01:46:40.
    const auto inDay = (at - day).count();
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(inDay / 3600),
            static_cast<int>(inDay / 60 % 60),
            static_cast<int>(inDay % 60)};
}

// The format must take its values as ints in the order of utcParts, year first, and its result
// must fit in 39 characters.
std::string utcTime(std::int64_t seconds, const char* format) {
    const auto p = utcParts(seconds);
    char text[40];
    std::snprintf(text, sizeof text, format, p[0], p[1], p[2], p[3], p[4], p[5]);
    return text;
}

std::string utcDate(std::int64_t seconds) {
    return utcTime(seconds, "%04d-%02d-%02d %02d:%02d:%02d");
}

std::filesystem::path folderOf(const GameDirectory& files) {
    return files.userRoot() / std::string(kKeptGamesFolder);
}

}  // namespace

// Between head and ending only digits and dashes pass, so an accepted name holds no path separator
// and stays inside the folder it is joined to. The digits need not form a real date.
bool isKeptRecordingName(std::string_view name) {
    // game-YYYYMMDD-HHMMSS.rec, or with -N before .rec
    constexpr std::string_view head = "game-";
    if (!name.starts_with(head) || !name.ends_with(".rec")) return false;
    // Cannot wrap below zero: the head ends in a dash and the ending starts with a dot, so they
    // cannot overlap, and a name that passed both tests has at least nine characters.
    const std::string_view middle = name.substr(head.size(), name.size() - head.size() - 4);
    if (middle.size() < 15 || middle[8] != '-') return false;
    for (std::size_t i = 0; i < middle.size(); ++i) {
        const char c = middle[i];
        // A second dash counts only with a digit after it. "20010909-014640" has 15 characters and
        // "20010909-014640-2" has 17; a length of 16 is a stray digit or a bare dash, and is
        // refused here or at the return.
        const bool dash = i == 8 || (i == 15 && middle.size() > 16);
        if (dash ? c != '-' : (c < '0' || c > '9')) return false;
    }
    return middle.size() == 15 || middle.size() > 16;
}

std::vector<KeptGame> parseKeptGames(std::string_view text) {
    std::vector<KeptGame> games;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        KeptGame g;
        // Only a probe: if a ninth word can be read, the line is refused.
        std::string extra;
        // Within what a game can have been, so that each line is written back whole.
        if ((words >> g.recording >> g.game >> g.date >> g.seconds >> g.score >> g.level >>
             g.frameDelay >> g.pauses) &&
            !(words >> extra) && isKeptRecordingName(g.recording) && g.game >= 1 &&
            g.game <= kMostGamesInARun && g.date >= 0 && g.date <= kLatestDate && g.seconds >= 0 &&
            g.seconds <= kLongestGameSeconds && g.level >= 0 && g.level <= 32767 &&
            g.frameDelay >= 0 && g.frameDelay <= 200)
            games.push_back(g);
    }
    return games;
}

std::string formatKeptGames(const std::vector<KeptGame>& games) {
    std::string text =
        "# ZARKON's kept games, oldest first: recording, game, date, seconds, "
        "score, level, game speed (ms), pauses\n";
    for (const KeptGame& g : games) {
        // Holds the numbers only; the recording's name is added apart because its suffix may have
        // any number of digits. Seconds are rounded to three decimals and the game speed to one,
        // so a game read back can differ slightly from the one written.
        char line[160];
        std::snprintf(line, sizeof line, " %zu %lld %.3f %u %d %.1f %u\n", g.game,
                      static_cast<long long>(g.date), g.seconds, g.score, g.level, g.frameDelay,
                      g.pauses);
        text += g.recording + line;
    }
    return text;
}

std::vector<KeptGame> readKeptGames(const GameDirectory& files) {
    const GameDirectory folder(folderOf(files));
    const FileRead read = folder.readFile(kKeptGamesList, kListFileLimit);
    // A list that cannot be read counts as an empty one, so callers need no case for a first run.
    if (!read) return {};
    return parseKeptGames(
        std::string_view(reinterpret_cast<const char*>(read->data()), read->size()));
}

std::array<std::optional<ScoreGame>, kHighScoreRows> parseScoreGames(std::string_view text) {
    std::array<std::optional<ScoreGame>, kHighScoreRows> rows;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::size_t row = 0;
        std::string hex, extra;
        ScoreGame g;
        if (!(words >> row >> g.score >> hex >> g.recording >> g.game) || (words >> extra) ||
            row < 1 || row > kHighScoreRows || !isKeptRecordingName(g.recording) || g.game < 1 ||
            g.game > kMostGamesInARun)
            continue;
        const auto initials = bytesOfHex(hex);
        if (!initials || initials->size() != 3) continue;
        g.initials = *initials;
        // Rows count from 1 in the file and from 0 in the array. If two lines name the same row,
        // the later one wins.
        rows[row - 1] = g;
    }
    return rows;
}

std::string formatScoreGames(const std::array<std::optional<ScoreGame>, kHighScoreRows>& rows) {
    std::string text =
        "# The kept game of each high-score entry: row, score, initials (hex), "
        "recording in games/, game\n";
    // Empty rows are left out, and the row number in each line keeps the others in place: index 2
    // is written as "3 4200 4a4f45 game-20010909-014640.rec 1".
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r])
            text += std::to_string(r + 1) + " " + std::to_string(rows[r]->score) + " " +
                    hexOf(rows[r]->initials) + " " + rows[r]->recording + " " +
                    std::to_string(rows[r]->game) + "\n";
    return text;
}

std::array<std::optional<ScoreGame>, kHighScoreRows> savedScoreGames(const GameDirectory& files) {
    const FileRead read = files.readFile(kScoreGamesFile, kListFileLimit);
    if (!read) return {};
    return parseScoreGames(
        std::string_view(reinterpret_cast<const char*>(read->data()), read->size()));
}

std::array<std::optional<ScoreGame>, kHighScoreRows> readScoreGames(const GameDirectory& files,
                                                                    const HighScoreTable& table) {
    auto rows = savedScoreGames(files);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const HighScoreEntry& entry = table.rows[r];
        // Score and initials must both agree, since either alone could match another player's
        // entry that has since taken the row.
        if (rows[r] && (entry.score != rows[r]->score || initialsOf(entry) != rows[r]->initials))
            rows[r].reset();
    }
    return rows;
}

std::string describeScores(const GameDirectory& files) {
    HighScoreTable table;
    table.loadHighScores(files);
    const auto rows = readScoreGames(files, table);
    const auto kept = readKeptGames(files);
    std::string text = "High scores (" + (files.userRoot() / std::string(kScoreFileName)).string() +
                       "), with the kept game of each (" + folderOf(files).string() + "):\n";
    for (std::size_t r = 0; r < kHighScoreRows; ++r) {
        const HighScoreEntry& entry = table.rows[r];
        std::string shown;
        // Bytes outside printable ASCII are shown as a question mark. Where char is signed, those
        // above 7f are negative and fail the first test instead of the second.
        for (const char c : initialsOf(entry)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
        char head[64];
        std::snprintf(head, sizeof head, "%zu. %-3s %8u  ", r + 1, shown.c_str(), entry.score);
        text += head;
        // Points into kept, which must not change while it is in use. It stays null both when the
        // row has no link and when the linked game is no longer listed.
        const KeptGame* game = nullptr;
        if (rows[r])
            for (const KeptGame& g : kept)
                if (g.recording == rows[r]->recording && g.game == rows[r]->game) game = &g;
        if (!game) {
            text += "no kept game\n";
            continue;
        }
        char facts[160];
        std::snprintf(facts, sizeof facts, ", %.1f s, game speed %.1f ms, %s\n", game->seconds,
                      game->frameDelay, game->pauses == 0 ? "not paused" : "paused");
        text += game->recording +
                (game->game > 1 ? " (game " + std::to_string(game->game) + ")" : "") + ", " +
                utcDate(game->date) + " UTC" + facts;
    }
    return text;
}

// Keeps a reference, so files must outlive this object. The folder's path is only worked out here;
// begin() creates it.
KeptGames::KeptGames(GameDirectory& files) : files_(files), folder_(folderOf(files)) {}

std::optional<std::ofstream> KeptGames::begin(std::int64_t epochSeconds) {
    epoch_ = epochSeconds;
    list_ = readKeptGames(files_);
    std::error_code error;
    // If the first test fails, the second is not run and error stays empty, which is how the
    // message chooses its reason.
    if (!files_.userRootUsable() || !os::makePrivateDirectories(folder_, error)) {
        PlayerMessage() << "cannot keep this game's recording in " << folder_.string() << ": "
                        << (error ? error.message() : "the player's directory cannot be used")
                        << "; the game goes on";
        return std::nullopt;
    }
    const std::string stem = "game-" + utcTime(epochSeconds, "%04d%02d%02d-%02d%02d%02d");
    // The first try has the plain name, the next ones end in -2, -3 and so on up to -999. Only a
    // name already taken leads to another try; any other error ends the search.
    for (int n = 1; n < 1000; ++n) {
        std::string name = stem;
        if (n > 1) name += "-" + std::to_string(n);
        name += ".rec";
        error.clear();
        // Made new, never over anything standing there nor through a link.
        if (!os::writeNewFile(folder_ / name, {}, error)) {
            if (error == std::errc::file_exists) continue;
            break;
        }
        std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
        if (!out) break;
        // Set only once the stream is open, so a failed begin() leaves the later calls with
        // nothing to do.
        name_ = name;
        return out;
    }
    PlayerMessage() << "cannot keep this game's recording in " << folder_.string() << ": "
                    << (error ? error.message() : "no free name") << "; the game goes on";
    return std::nullopt;
}

void KeptGames::gameOver(const GameSeen& game, std::size_t number) {
    if (name_.empty()) return;
    // end() uses this count to decide whether the recording holds any game at all.
    ++gamesThisRun_;
    KeptGame kept;
    kept.recording = name_;
    kept.game = number;
    // The game's start is counted from the start of the run: with an epoch of 1000000000, a start
    // at 90500000 microseconds gives 1000000090, the fraction dropped. An end at 173750000 then
    // gives 83.25 seconds.
    kept.date = epoch_ + static_cast<std::int64_t>(game.startMicros / 1000000);
    kept.seconds = static_cast<double>(game.endMicros - game.startMicros) / 1e6;
    kept.score = game.score;
    kept.level = game.level;
    kept.frameDelay = game.frameDelay;
    kept.pauses = game.pauses;
    // As the file is now: another window may have kept games meanwhile.
    list_ = readKeptGames(files_);
    // Must go last: end() takes the tail of the list as the latest games.
    list_.push_back(kept);
    saveList();
}

void KeptGames::entryMade(const GameSeen& game, std::size_t number) {
    if (name_.empty() || !game.row || !game.initials) return;
    // The entry pushes every row below it down one, as the table does.
    auto& rows = scoreGames_;
    rows = savedScoreGames(files_);
    // Runs from the bottom up so that each row is copied before it is overwritten; the last row's
    // old link drops out. The game's row counts from 0 and must lie inside the array.
    for (std::size_t r = rows.size() - 1; r > static_cast<std::size_t>(*game.row); --r)
        rows[r] = rows[r - 1];
    rows[static_cast<std::size_t>(*game.row)] =
        ScoreGame{game.score, *game.initials, name_, number};
    saveScoreGames(rows);
}

void KeptGames::end(const HighScoreTable& table) {
    if (name_.empty()) return;
    if (gamesThisRun_ == 0) {
        std::error_code ignored;
        os::removeEntry(folder_ / name_, ignored);
    }
    list_ = readKeptGames(files_);
    // Whole recordings are kept or removed, not single games, so one game worth keeping holds all
    // games of its file in the list. This run's own recording is in the set from the start.
    std::set<std::string> kept = {name_};
    for (const auto& row : readScoreGames(files_, table))
        if (row) kept.insert(row->recording);
    // With 25 games listed and 20 to keep, first is 5: games 0 to 4 go unless the table, this run
    // or a later listed game needs their recording. With 20 or fewer, first is 0 and nothing goes.
    const std::size_t first = list_.size() > kLatestGamesKept ? list_.size() - kLatestGamesKept : 0;
    for (std::size_t i = first; i < list_.size(); ++i) kept.insert(list_[i].recording);
    std::vector<KeptGame> still;
    std::set<std::string> removed;
    for (const KeptGame& g : list_) {
        if (kept.contains(g.recording)) {
            still.push_back(g);
        } else if (removed.insert(g.recording).second) {
            // Reached once per recording, however many of its games are listed, because insert
            // reports true only the first time. A file already gone is not worth a message.
            std::error_code error;
            if (!os::removeEntry(folder_ / g.recording, error) &&
                error != std::errc::no_such_file_or_directory)
                PlayerMessage() << "cannot remove the old recording "
                                << (folder_ / g.recording).string() << ": " << error.message();
        }
    }
    // The list is written again only if some game has left it.
    if (still.size() != list_.size()) {
        list_ = std::move(still);
        saveList();
    }
}

// Replaces the whole file with list_, so list_ must have been read afresh just before, or games
// added by another window would be lost.
void KeptGames::saveList() {
    GameDirectory folder(folder_);
    save(folder, kKeptGamesList, formatKeptGames(list_));
}

void KeptGames::saveScoreGames(const std::array<std::optional<ScoreGame>, kHighScoreRows>& rows) {
    save(files_, kScoreGamesFile, formatScoreGames(rows));
}

}  // namespace zarkon

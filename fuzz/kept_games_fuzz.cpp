// games.txt and score-games.txt as the player's directory may hold them
// (edited by hand, cut short): the first half of the input is read as the
// one, the second as the other. Every game and entry that comes out names
// one of the program's own recordings in games/ (never a path), a row 1..5
// and three initials; written back and read again, each comes out the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/kept_games.h"
#include "fuzz/fuzz_check.h"

namespace {

bool plainKeptName(const std::string& name) {
    return zarkon::isKeptRecordingName(name) && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zarkon::fuzzing::silenceGameMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarkon;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view list = input.substr(0, size / 2);
    const std::string_view index = input.substr(size / 2);

    const auto games = parseKeptGames(list);
    for (const KeptGame& g : games) {
        FUZZ_CHECK(plainKeptName(g.recording));
        FUZZ_CHECK(g.game >= 1 && g.game <= kMostGamesInARun);
        FUZZ_CHECK(g.seconds >= 0 && g.seconds <= kLongestGameSeconds);
        FUZZ_CHECK(g.frameDelay >= 0 && g.frameDelay <= 200);
    }
    // Written, the values are rounded as games.txt keeps them; from then on
    // they stay as they are.
    const std::string once = formatKeptGames(games);
    const auto again = parseKeptGames(once);
    FUZZ_CHECK(again.size() == games.size());
    for (std::size_t i = 0; i < games.size(); ++i) {
        FUZZ_CHECK(again[i].recording == games[i].recording && again[i].game == games[i].game);
        FUZZ_CHECK(again[i].date == games[i].date && again[i].score == games[i].score);
        FUZZ_CHECK(again[i].level == games[i].level && again[i].pauses == games[i].pauses);
        FUZZ_CHECK(std::fabs(again[i].seconds - games[i].seconds) <= 0.0005 + 1e-9);
        FUZZ_CHECK(std::fabs(again[i].frameDelay - games[i].frameDelay) <= 0.05 + 1e-9);
    }
    FUZZ_CHECK(formatKeptGames(again) == once);

    const auto rows = parseScoreGames(index);
    for (const auto& row : rows) {
        if (!row) continue;
        FUZZ_CHECK(plainKeptName(row->recording));
        FUZZ_CHECK(row->initials.size() == 3);
        FUZZ_CHECK(row->game >= 1 && row->game <= kMostGamesInARun);
    }
    const std::string written = formatScoreGames(rows);
    FUZZ_CHECK(formatScoreGames(parseScoreGames(written)) == written);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto back = parseScoreGames(written)[r];
        FUZZ_CHECK(back.has_value() == rows[r].has_value());
        if (back)
            FUZZ_CHECK(back->score == rows[r]->score && back->initials == rows[r]->initials &&
                       back->recording == rows[r]->recording && back->game == rows[r]->game);
    }
    return 0;
}

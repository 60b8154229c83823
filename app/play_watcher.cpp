#include "app/play_watcher.h"

#include <algorithm>

#include "session/high_score_table.h"

namespace zarkon {

void PlayWatcher::takeInput(std::uint64_t now, std::vector<std::uint8_t>& codes,
                            std::vector<std::uint8_t>& characters) {
    inner_.takeInput(now, codes, characters);
    look(now);
}

void PlayWatcher::look(std::uint64_t now) {
    lastMicros_ = now;
    if (!program_) return;
    const ProgramState& state = program_->machine().program;
    const World& world = program_->world();
    const bool inGame = state.gameRunning && !state.menuRunning;
    if (inGame && !playing_) {
        pausesAtStart_ = inner_.pauses();
        GameSeen game;
        game.frameDelay = state.savedFrameDelay;
        game.startMicros = now;
        games_.push_back(game);
    }
    const bool ended = playing_ && !inGame;
    playing_ = inGame;
    if (games_.empty()) return;
    // A new game's values are set only in the menu after this one: until
    // then the world still holds what this game reached.
    GameSeen& game = games_.back();
    if (inGame) {
        game.endMicros = now;
        game.frameDelay = state.savedFrameDelay;  // copied once the game has begun
    }
    game.score = std::max(game.score, world.score);
    game.level = std::max(game.level, world.level);
    if (inGame) game.pauses = inner_.pauses() - pausesAtStart_;
    if (ended && onGameOver) onGameOver(game, games_.size());
}

void PlayWatcher::namesSaved(std::span<const std::uint8_t> names) {
    if (games_.empty() || !program_) return;
    GameSeen& game = games_.back();
    // The entry stands above every equal score: the first row that holds it.
    const auto& rows = program_->highScores().rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].score != game.score) continue;
        if (names.size() < (r + 1) * 3) return;
        game.row = static_cast<int>(r);
        game.initials = std::string(names.begin() + static_cast<std::ptrdiff_t>(r * 3),
                                    names.begin() + static_cast<std::ptrdiff_t>(r * 3 + 3));
        if (onEntry) onEntry(game, games_.size());
        return;
    }
}

bool WatchedDirectory::writeFilePair(std::string_view firstName,
                                     std::span<const std::uint8_t> firstBytes,
                                     std::string_view secondName,
                                     std::span<const std::uint8_t> secondBytes) {
    const bool saved = GameDirectory::writeFilePair(firstName, firstBytes, secondName, secondBytes);
    // Typed, even when the save failed: the table in play holds them.
    if (watcher && firstName == kNamesFileName) watcher->namesSaved(firstBytes);
    return saved;
}

}  // namespace zarkon

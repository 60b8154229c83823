// What a run of the program did, seen from beside it: its games, how far
// each got, at what speed, and the initials typed into the high-score table.
// The program flow never knows it is watched; what is seen is read from its
// state at each safe point and from the table's saves.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_flow.h"
#include "platform/game_files/game_directory.h"
#include "platform/pc/host.h"

namespace zarkon {

struct GameSeen {
    std::uint32_t score = 0;
    std::int16_t level = 0;               // the highest reached
    float frameDelay = 0.0f;              // the game speed it was started at
    std::uint64_t startMicros = 0;        // emulated time
    std::uint64_t endMicros = 0;          // the last safe point seen in play
    std::uint32_t pauses = 0;             // while it was played
    std::optional<int> row;               // its place in the high-score table
    std::optional<std::string> initials;  // the three codes typed there
};

class PlayWatcher : public HostOver {
public:
    explicit PlayWatcher(Host& inner) : HostOver(inner) {}

    // Before the program runs.
    void watch(ProgramFlow& program) { program_ = &program; }

    // The table was saved with these names (names.dat's 15 bytes).
    void namesSaved(std::span<const std::uint8_t> names);

    const std::vector<GameSeen>& games() const { return games_; }
    bool playing() const { return playing_; }
    std::uint64_t lastMicros() const { return lastMicros_; }
    // Called once a game has ended (its score is final then), and once its
    // entry in the high-score table is made; with the game's number, from 1.
    std::function<void(const GameSeen&, std::size_t)> onGameOver;
    std::function<void(const GameSeen&, std::size_t)> onEntry;

    std::int64_t epochSeconds() const override { return inner_.epochSeconds(); }
    void takeInput(std::uint64_t nowMicros, std::vector<std::uint8_t>& scanCodes,
                   std::vector<std::uint8_t>& characters) override;
    std::uint64_t nextInputMicros(std::uint64_t nowMicros) override {
        return inner_.nextInputMicros(nowMicros);
    }
    JoystickState joystick(std::uint64_t nowMicros) override { return inner_.joystick(nowMicros); }

private:
    void look(std::uint64_t now);

    ProgramFlow* program_ = nullptr;
    std::vector<GameSeen> games_;
    bool playing_ = false;
    std::uint32_t pausesAtStart_ = 0;
    std::uint64_t lastMicros_ = 0;
};

// A game directory that tells a watcher when the high-score table is saved.
class WatchedDirectory : public GameDirectory {
public:
    using GameDirectory::GameDirectory;
    PlayWatcher* watcher = nullptr;

    bool writeFilePair(std::string_view firstName, std::span<const std::uint8_t> firstBytes,
                       std::string_view secondName,
                       std::span<const std::uint8_t> secondBytes) override;
};

}  // namespace zarkon

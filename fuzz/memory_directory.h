// A game directory held in memory, so that one fuzz input can be served as
// the game's files and what the game writes can be looked at afterwards,
// without touching the disk.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_files/game_directory.h"

namespace zarkon::fuzzing {

class MemoryDirectory : public GameDirectory {
public:
    // The root is never used: every read and write is served from `files`.
    MemoryDirectory() : GameDirectory("/nonexistent/zarkon-fuzz") {}

    std::map<std::string, std::vector<std::uint8_t>, std::less<>> files;
    // Names whose writes fail, as on a full disk; the old file stays.
    std::set<std::string, std::less<>> failingWrites;

    void clear() {
        files.clear();
        failingWrites.clear();
    }

    void put(std::string_view name, std::span<const std::uint8_t> bytes) {
        files[std::string(name)].assign(bytes.begin(), bytes.end());
    }

    FileRead readFile(std::string_view name, std::size_t maxBytes) const override {
        FileRead read;
        read.path = std::string(name);
        const auto found = files.find(name);
        if (found == files.end()) return read;
        if (found->second.size() > maxBytes) {
            read.outcome = FileRead::Outcome::unusable;
            read.reason = "is too large";
            return read;
        }
        read.outcome = FileRead::Outcome::read;
        read.bytes = found->second;
        return read;
    }

    bool writeFile(std::string_view name, std::span<const std::uint8_t> bytes) override {
        if (failingWrites.contains(name)) return false;
        put(name, bytes);
        return true;
    }

    // All or nothing, as on the disk.
    bool writeFilePair(std::string_view firstName, std::span<const std::uint8_t> firstBytes,
                       std::string_view secondName,
                       std::span<const std::uint8_t> secondBytes) override {
        if (failingWrites.contains(firstName) || failingWrites.contains(secondName)) return false;
        put(firstName, firstBytes);
        put(secondName, secondBytes);
        return true;
    }
};

}  // namespace zarkon::fuzzing

/*
 * Moves the player's small files between a game directory and an in-memory map from file name to
 * optional bytes. Reading fills the map either from a live directory or from the one kept beside a
 * recording, and writing lays the map out again as files for a replay. One fixed list of names
 * governs all three, so other names in a map are passed over.
 */
#include "app/start_files.h"

#include <array>
#include <fstream>
#include <string_view>

#include "session/high_score_table.h"
#include "session/saved_settings.h"

namespace zarkon {
namespace {

constexpr std::array<std::string_view, 4> kPlayersFiles = {kSpeedFileName, kScoreFileName,
                                                           kNamesFileName, kConfigFileName};

}  // namespace

StartFiles readStartFiles(const GameDirectory& files) {
    StartFiles start;
    for (const std::string_view name : kPlayersFiles) {
        // What the game cannot use it takes as missing.
        const FileRead read = files.readFile(name, kSmallFileLimit);
        // Indexing makes the entry even when the read fails, so a file that was missing is still
        // recorded, as a name without bytes.
        auto& bytes = start[std::string(name)];
        if (read) bytes = *read;
    }
    return start;
}

StartFiles startFilesBeside(const std::filesystem::path& recording) {
    std::filesystem::path dir = recording;
    // For example, games/a.rec becomes games/a.start.
    dir.replace_extension(".start");
    StartFiles start;
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) return start;
    const GameDirectory files(dir);
    for (const std::string_view name : kPlayersFiles) {
        const FileRead read = files.readFile(name, kSmallFileLimit);
        auto& bytes = start[std::string(name)];
        if (read) bytes = *read;
    }
    return start;
}

bool writeStartFiles(const StartFiles& files, const std::filesystem::path& dir,
                     std::string& error) {
    for (const std::string_view name : kPlayersFiles) {
        const auto found = files.find(std::string(name));
        // A name without bytes is not written, so the replay finds that file missing too.
        if (found == files.end() || !found->second) continue;
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(found->second->data()),
                  static_cast<std::streamsize>(found->second->size()));
        out.close();
        // Tested after close, so that a failed open, a failed write and a failed final flush are
        // all caught by the one check.
        if (!out) {
            error = "cannot write " + (dir / name).string();
            return false;
        }
    }
    return true;
}

}  // namespace zarkon

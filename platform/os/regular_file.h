// Reading one whole game file safely: only a plain file is read, and never
// more than a limit that fits its kind, so that a directory, a FIFO, a device
// or a huge file in the game directory cannot stop, hang or swamp the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zarkon {

struct FileRead {
    enum class Outcome {
        read,      // `bytes` holds the whole file
        missing,   // there is no such file: the game goes on quietly
        unusable,  // there is something by that name that cannot be used: `reason` says why
    };
    Outcome outcome = Outcome::missing;
    std::vector<std::uint8_t> bytes;
    std::filesystem::path path;
    std::string reason;       // e.g. "is a directory", worded to follow the file's name
    bool passedOver = false;  // refused only because other users can write where it is

    explicit operator bool() const { return outcome == Outcome::read; }
    const std::vector<std::uint8_t>& operator*() const { return bytes; }
    const std::vector<std::uint8_t>* operator->() const { return &bytes; }
    bool unusable() const { return outcome == Outcome::unusable; }

    // The file and why it cannot be used, for a one-line message.
    std::string problem() const { return path.string() + " " + reason; }
};

// How far a read may trust the directory the file is in.
enum class FileTrust {
    own,     // the player's own directory: a link is followed (to a synced folder, say)
    shared,  // others may write there: only a plain file with one name, the
             // player's or root's, is read, and never through a link
};

// Reads the file at `path` when it is a plain file (or, when trusted, a link
// to one) of at most `maxBytes` bytes. Never throws, never blocks on a FIFO
// or device, and never reads more than maxBytes + 1 bytes.
FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                         FileTrust trust = FileTrust::own) noexcept;

// The same, for the player `playerUid` (in a shared directory, a file of
// anyone but them or root is passed over); -1 is the user the game runs as.
FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes, FileTrust trust,
                         long playerUid) noexcept;

}  // namespace zarkon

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
    std::string reason;  // e.g. "is a directory", worded to follow the file's name

    explicit operator bool() const { return outcome == Outcome::read; }
    const std::vector<std::uint8_t>& operator*() const { return bytes; }
    const std::vector<std::uint8_t>* operator->() const { return &bytes; }
    bool unusable() const { return outcome == Outcome::unusable; }

    // The file and why it cannot be used, for a one-line message.
    std::string problem() const { return path.string() + " " + reason; }
};

// Reads the file at `path` when it is a plain file (or a link to one) of at
// most `maxBytes` bytes. Never throws, never blocks on a FIFO or device, and
// never reads more than maxBytes + 1 bytes.
FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes) noexcept;

}  // namespace zarkon

// Files in the game directory: the data files and the four files the game
// writes. Writes go through a temporary file and a rename, so a failed write
// leaves the previous file whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zarkon {

class GameDirectory {
public:
    explicit GameDirectory(std::filesystem::path root);
    virtual ~GameDirectory() = default;

    const std::filesystem::path& root() const { return root_; }

    // The whole file, or nothing when it is missing or unreadable. Names are
    // plain file names; anything that would leave the directory is refused.
    virtual std::optional<std::vector<std::uint8_t>> readFile(std::string_view name) const;

    // Writes the whole file atomically. On failure says so on standard error,
    // leaves any previous file as it was and returns false.
    virtual bool writeFile(std::string_view name, std::span<const std::uint8_t> bytes);

protected:
    // The two steps of a save, apart so that a test can make either fail:
    // writing the whole temporary file (a full disk fails here), then putting
    // it in place of the old one.
    virtual bool writeTemporary(const std::filesystem::path& temp,
                                std::span<const std::uint8_t> bytes, std::error_code& error);
    virtual bool replace(const std::filesystem::path& temp, const std::filesystem::path& target,
                         std::error_code& error);

private:
    std::filesystem::path root_;
};

// The game directory of this run: the one given on the command line; else
// the current directory when it holds zarkon.dat; else the one the build
// made beside the program.
std::filesystem::path findGameDirectory(const std::optional<std::filesystem::path>& given,
                                        const std::filesystem::path& programPath);

}  // namespace zarkon

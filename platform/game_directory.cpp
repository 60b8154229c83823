/*
 * Reads and saves files by plain name inside one root directory, and picks that directory at
 * startup. A save writes all the bytes to a temporary file, forces them to disk and then renames
 * it over the target, so the old file stays in place until the new one is complete. If either step
 * fails, the player is told the reason and the temporary file is removed.
 */
#include "platform/game_directory.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "platform/messages.h"

namespace zarkon {
namespace {

// A game file is a plain name inside the game directory, never a path.
bool isPlainName(std::string_view name) {
    // Both kinds of slash are refused, and a zero byte too, because it would end the name early in
    // a C call.
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

GameDirectory::GameDirectory(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<std::vector<std::uint8_t>> GameDirectory::readFile(std::string_view name) const {
    if (!isPlainName(name)) return std::nullopt;
    std::ifstream in(root_ / std::string(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool GameDirectory::writeFile(std::string_view name, std::span<const std::uint8_t> bytes) {
    const std::string shown(name);
    if (!isPlainName(name)) {
        PlayerMessage() << "refusing to write '" << shown << "': not a plain file name";
        return false;
    }
    const std::filesystem::path target = root_ / shown;
    // The temporary file sits beside its target because a rename works only within one file
    // system. The process id keeps two running games apart: "a.dat" in process 42 becomes
    // ".a.dat.tmp42".
    const std::filesystem::path temp =
        root_ / ("." + shown + ".tmp" + std::to_string(static_cast<long>(::getpid())));
    std::error_code ec;
    // The rename is tried only after a complete write, and ec holds the reason of whichever step
    // failed.
    if (writeTemporary(temp, bytes, ec) && replace(temp, target, ec)) return true;
    PlayerMessage() << "could not save " << target.string() << ": " << ec.message()
                    << " (the previous file is unchanged)";
    std::error_code ignored;
    if (std::filesystem::is_regular_file(temp, ignored)) std::filesystem::remove(temp, ignored);
    return false;
}

bool GameDirectory::writeTemporary(const std::filesystem::path& temp,
                                   std::span<const std::uint8_t> bytes, std::error_code& error) {
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    // An empty file is a valid save, and its data pointer may be null, so fwrite is skipped.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = ok && std::fflush(f) == 0;
    ok = ok && ::fsync(::fileno(f)) == 0;  // the data is on the disk before the rename
    // Taken before fclose, which may change errno.
    if (!ok) error = std::error_code(errno, std::generic_category());
    if (std::fclose(f) != 0 && ok) {
        error = std::error_code(errno, std::generic_category());
        ok = false;
    }
    return ok;
}

bool GameDirectory::replace(const std::filesystem::path& temp, const std::filesystem::path& target,
                            std::error_code& error) {
    std::filesystem::rename(temp, target, error);
    return !error;
}

std::filesystem::path findGameDirectory(const std::optional<std::filesystem::path>& given,
                                        const std::filesystem::path& programPath) {
    // A directory given by the caller is used as it is, without a check that it exists.
    if (given) return *given;
    std::error_code ec;
    const auto here = std::filesystem::current_path(ec);
    if (!ec && std::filesystem::exists(here / "zarkon.dat", ec)) return here;
    auto beside = programPath.parent_path() / "game";
    if (std::filesystem::is_directory(beside, ec)) return beside;
    return ec ? std::filesystem::path(".") : here;
}

}  // namespace zarkon

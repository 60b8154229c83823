#include "platform/game_files/game_directory.h"

#include <system_error>

#include "platform/game_files/messages.h"
#include "platform/os/os.h"

namespace zarkon {

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::string temporaryNameFor(std::string_view name, long pid) {
    return "." + std::string(name) + ".tmp" + std::to_string(pid);
}

GameDirectory::GameDirectory(std::filesystem::path root)
    : dataRoot_(root), root_(std::move(root)) {}

GameDirectory::GameDirectory(std::filesystem::path dataRoot, std::filesystem::path userRoot)
    : dataRoot_(std::move(dataRoot)), root_(std::move(userRoot)) {}

FileRead GameDirectory::readFile(std::string_view name, std::size_t maxBytes) const {
    if (!isPlainFileName(name)) return FileRead{};
    if (!root_.empty() && root_ != dataRoot_) {
        // The player's own file wins over the shared one, even one that
        // cannot be used: the player is told about it rather than surprised.
        FileRead mine = readRegularFile(root_ / std::string(name), maxBytes);
        if (mine.outcome != FileRead::Outcome::missing) return mine;
    }
    return readRegularFile(dataRoot_ / std::string(name), maxBytes);
}

void GameDirectory::reportUnusable(const FileRead& read, std::string_view consequence) const {
    if (!read.unusable()) return;
    const std::string problem = read.problem();
    if (!reported_.insert(problem).second) return;
    PlayerMessage() << problem << "; " << consequence;
}

bool GameDirectory::writeFile(std::string_view name, std::span<const std::uint8_t> bytes) {
    const std::string shown(name);
    if (!isPlainFileName(name)) {
        PlayerMessage() << "refusing to write '" << shown << "': not a plain file name";
        return false;
    }
    if (!readyToSave(shown)) return false;
    const std::filesystem::path target = root_ / shown;
    const std::filesystem::path temp = root_ / temporaryNameFor(shown, os::currentProcessId());
    std::error_code ec;
    if (writeTemporary(temp, bytes, ec) && replace(temp, target, ec)) return true;
    PlayerMessage() << "could not save " << target.string() << ": " << ec.message()
                    << " (the previous file is unchanged)";
    std::error_code ignored;
    if (std::filesystem::is_regular_file(temp, ignored)) std::filesystem::remove(temp, ignored);
    return false;
}

bool GameDirectory::readyToSave(const std::string& what) {
    if (root_.empty()) {
        PlayerMessage() << "could not save " << what
                        << ": no home directory to save in (set HOME or use --savedir DIR)";
        return false;
    }
    std::error_code ec;
    if (makeUserRoot(ec)) return true;
    PlayerMessage() << "could not save " << what << ": cannot make " << root_.string() << ": "
                    << ec.message();
    return false;
}

bool GameDirectory::makeUserRoot(std::error_code& error) {
    return os::makePrivateDirectories(root_, error);
}

bool GameDirectory::writeTemporary(const std::filesystem::path& temp,
                                   std::span<const std::uint8_t> bytes, std::error_code& error) {
    return os::writeWholeFile(temp, bytes, error);
}

bool GameDirectory::replace(const std::filesystem::path& temp, const std::filesystem::path& target,
                            std::error_code& error) {
    return os::replaceFile(temp, target, error);
}

bool GameDirectory::keepCopy(const std::filesystem::path& original,
                             const std::filesystem::path& copy, std::error_code& error) {
    // A second name for the old file keeps it exactly as it was, whatever it is.
    bool exists = false;
    std::error_code linkError;
    if (os::addSecondName(original, copy, linkError, exists)) return true;
    if (exists) {
        error = linkError;
        return false;
    }
    // Some file systems have no second names: keep the bytes instead.
    const FileRead old = readRegularFile(original, kSmallFileLimit);
    if (!old) {
        error = os::entryKind(original) == os::EntryKind::directory
                    ? std::make_error_code(std::errc::is_a_directory)
                    : linkError;
        return false;
    }
    return writeTemporary(copy, old.bytes, error);
}

bool GameDirectory::removeFile(const std::filesystem::path& file, std::error_code& error) {
    return os::removeEntry(file, error);
}

// The renames reach the disk in the order they were made.
void GameDirectory::syncDirectory() { os::syncDirectory(root_); }

}  // namespace zarkon

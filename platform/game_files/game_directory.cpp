#include "platform/game_files/game_directory.h"

#include <random>
#include <system_error>

#include "platform/game_files/messages.h"
#include "platform/os/os.h"

namespace zarkon {

namespace {

#ifdef _WIN32
constexpr const char* kNoHomeHint = "set APPDATA or use --savedir DIR";
#else
constexpr const char* kNoHomeHint = "set HOME or use --savedir DIR";
#endif

// Fresh names tried for a temporary file before a save gives up.
constexpr unsigned long kTemporaryTries = 8;

}  // namespace

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::string saveTag(long pid, unsigned long attempt) {
    std::string tag = std::to_string(pid);
    if (attempt != 0) {
        tag += '.';
        tag += std::to_string(attempt);
    }
    return tag;
}

std::string temporaryNameFor(std::string_view name, long pid, unsigned long attempt) {
    std::string temp(1, '.');
    temp += name;
    temp += ".tmp";
    temp += saveTag(pid, attempt);
    return temp;
}

unsigned long freshAttempt() {
    static thread_local std::mt19937 numbers{std::random_device{}()};
    return std::uniform_int_distribution<unsigned long>(1, 999'999'999)(numbers);
}

GameDirectory::GameDirectory(std::filesystem::path root)
    : dataRoot_(root), root_(std::move(root)) {}

GameDirectory::GameDirectory(std::filesystem::path dataRoot, std::filesystem::path userRoot)
    : dataRoot_(std::move(dataRoot)), root_(std::move(userRoot)) {}

FileRead GameDirectory::readIn(const std::filesystem::path& dir, std::string_view name,
                               std::size_t maxBytes) const {
    std::string why;
    const bool shared = os::isSharedDirectory(dir, why);
    FileRead read = readRegularFile(dir / std::string(name), maxBytes,
                                    shared ? FileTrust::shared : FileTrust::own);
    if (read.unusable() && read.passedOver)
        read.reason += " in a directory other users can write to (" + why + ")";
    return read;
}

FileRead GameDirectory::readFile(std::string_view name, std::size_t maxBytes) const {
    if (!isPlainFileName(name)) return FileRead{};
    if (!root_.empty() && root_ != dataRoot_ && userRootUsable()) {
        // The player's own file wins over the shared one.
        FileRead mine = readIn(root_, name, maxBytes);
        if (mine.outcome == FileRead::Outcome::read) return mine;
        if (mine.unusable()) {
            FileRead shared = readIn(dataRoot_, name, maxBytes);
            if (!shared) return mine;  // told by the caller, with what it does instead
            reportUnusable(mine, "the copy in " + dataRoot_.string() + " is used instead");
            return shared;
        }
    }
    return readIn(dataRoot_, name, maxBytes);
}

void GameDirectory::checkUserRoot() {
    // Playing in place, the one directory is the game's data first.
    if (root_.empty() || root_ == dataRoot_) return;
    const std::string problem = os::unusableDirectory(root_);
    if (problem.empty()) return;
    userRootProblem_ = problem;
    PlayerMessage() << "the player's directory " << root_.string() << " " << problem
                    << "; playing with the game's files in " << dataRoot_.string()
                    << ", without saving";
}

void GameDirectory::reportUnusable(const FileRead& read, std::string_view consequence) const {
    if (!read.unusable()) return;
    const std::string problem = read.problem();
    if (!reported_.insert(problem).second) return;
    PlayerMessage() << problem << "; " << consequence;
}

void GameDirectory::reportOnce(const std::string& line) const {
    if (reported_.insert(line).second) PlayerMessage() << line;
}

bool GameDirectory::writeFile(std::string_view name, std::span<const std::uint8_t> bytes) {
    const std::string shown(name);
    if (!isPlainFileName(name)) {
        PlayerMessage() << "refusing to write '" << shown << "': not a plain file name";
        return false;
    }
    if (!readyToSave(shown)) return false;
    const std::filesystem::path target = root_ / shown;
    std::error_code ec;
    std::filesystem::path temp;
    // A name that is taken is never written through nor taken over: the
    // next try has a name nobody could have planted beforehand.
    for (unsigned long attempt = 0, tries = 0; tries < kTemporaryTries;
         ++tries, attempt = freshAttempt()) {
        temp = root_ / temporaryNameFor(shown, os::currentProcessId(), attempt);
        ec.clear();
        if (writeTemporary(temp, bytes, ec)) {
            if (replace(temp, target, ec)) return true;
            break;
        }
        if (ec != std::errc::file_exists) break;
    }
    PlayerMessage(notSavedNote(shown)) << "could not save " << target.string() << ": "
                                       << ec.message() << " (the previous file is unchanged)";
    std::error_code ignored;
    // Only a temporary this save made is removed.
    if (ec != std::errc::file_exists && os::entryKind(temp) == os::EntryKind::plainFile)
        os::removeEntry(temp, ignored);
    return false;
}

bool GameDirectory::readyToSave(const std::string& what) {
    if (!userRootUsable()) {
        // Said at start-up; each file says once that it is not saved.
        if (reported_.insert("not saved: " + what).second)
            PlayerMessage(notSavedNote(what))
                << "not saving " << what << ": the player's directory " << root_.string() << " "
                << userRootProblem_;
        return false;
    }
    if (root_.empty()) {
        PlayerMessage(notSavedNote(what))
            << "could not save " << what << ": no home directory to save in (" << kNoHomeHint
            << ")";
        return false;
    }
    std::error_code ec;
    if (makeUserRoot(ec)) return true;
    // Once it cannot be made, saves are off for the rest of the run.
    userRootProblem_ = "cannot be made: " + ec.message();
    PlayerMessage(notSavedNote(what)) << "could not save " << what << ": " << root_.string() << " "
                                      << userRootProblem_ << "; the game goes on without saving";
    reported_.insert("not saved: " + what);
    return false;
}

bool GameDirectory::makeUserRoot(std::error_code& error) {
    return os::makePrivateDirectories(root_, error);
}

bool GameDirectory::writeTemporary(const std::filesystem::path& temp,
                                   std::span<const std::uint8_t> bytes, std::error_code& error) {
    return os::writeNewFile(temp, bytes, error);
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
    // Some file systems have no second names: keep the bytes instead (never
    // those a planted link points at).
    const FileRead old = readRegularFile(original, kSmallFileLimit, FileTrust::shared);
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

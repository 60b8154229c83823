/*
 * Reads the game's files with the player's copy ahead of the shared one, and saves by writing a
 * temporary file and renaming it over the old one. A save passes readyToSave first, then holds the
 * user root open, and its steps ask heldFor whether they can work through that open directory or
 * must go by path. Once userRootProblem_ is set, the user root is neither read nor saved in. The
 * set reported_ is shared by the reading and saving code to keep a message from being repeated.
 * Save turns and holds are both counted, so they can nest.
 */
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

// Both kinds of slash are refused on every system, so one name is judged alike everywhere. A zero
// byte is refused because system calls that take C strings would stop at it and open a shorter
// name.
bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Attempt 0 adds nothing: pid 57 gives "57", and with attempt 8 "57.8". The clean-up at start-up
// reads the pid back out of this form, so the two must change together.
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

// Zero is left out of the range because it stands for a name without an attempt number. The upper
// end keeps the number to nine digits, within the ten that the clean-up accepts, and fits a 32-bit
// unsigned long. Each thread seeds its own generator once.
unsigned long freshAttempt() {
    static thread_local std::mt19937 numbers{std::random_device{}()};
    return std::uniform_int_distribution<unsigned long>(1, 999'999'999)(numbers);
}

// Members are initialised in the order they are declared, dataRoot_ before root_, so the copy is
// made before the argument is moved from. Swapping the declarations would break this.
GameDirectory::GameDirectory(std::filesystem::path root)
    : dataRoot_(root), root_(std::move(root)) {}

GameDirectory::GameDirectory(std::filesystem::path dataRoot, std::filesystem::path userRoot)
    : dataRoot_(std::move(dataRoot)), root_(std::move(userRoot)) {}

FileRead GameDirectory::readIn(const std::filesystem::path& dir, std::string_view name,
                               std::size_t maxBytes) const {
    std::string why;
    // Judged and read on the one directory opened.
    const os::OpenDirectory opened(dir);
    // The verdict on the directory picks the trust rule for the file, and why keeps its
    // explanation for the message below.
    const bool shared = opened.isShared(player_, why);
    FileRead read =
        opened.read(name, maxBytes, shared ? FileTrust::shared : FileTrust::own, player_.uid);
    // Why the directory counts as shared is added only when the file was passed over; other
    // failures keep their own reason.
    if (read.unusable() && read.passedOver)
        read.reason += " in a directory other users can write to (" + why + ")";
    return read;
}

FileRead GameDirectory::readFile(std::string_view name, std::size_t maxBytes) const {
    // A default FileRead stands for a missing file, so a bad name is refused without touching the
    // disk.
    if (!isPlainFileName(name)) return FileRead{};
    if (!root_.empty() && root_ != dataRoot_ && userRootUsable()) {
        // The player's own file wins over the shared one.
        FileRead mine = readIn(root_, name, maxBytes);
        if (mine.outcome == FileRead::Outcome::read) return mine;
        // A file that is merely missing from the user root falls through to the data root in
        // silence. An unusable one is reported here only if the data root can replace it;
        // otherwise the player's own result goes back, so that the reason names that file.
        if (mine.unusable()) {
            FileRead shared = readIn(dataRoot_, name, maxBytes);
            if (!shared) return mine;  // told by the caller, with what it does instead
            reportUnusable(mine, "the copy in " + dataRoot_.string() + " is used instead");
            return shared;
        }
    }
    return readIn(dataRoot_, name, maxBytes);
}

FileRead GameDirectory::readDataFile(std::string_view name, std::size_t maxBytes,
                                     const DataCheck& check) const {
    FileRead first = readFile(name, maxBytes);
    std::string firstProblem;
    // The check runs only on bytes that were read, so firstProblem stays empty for a file that
    // could not be read, and the message below uses the read's own problem instead.
    if (first) firstProblem = check(first.bytes);
    if (first && firstProblem.empty()) return first;
    if (!isPlainFileName(name)) return first;
    std::vector<std::filesystem::path> others;
    // After the player's own copy, the data root's.
    if (first.path.parent_path() != dataRoot_) others.push_back(dataRoot_);
    others.insert(others.end(), copies_.begin(), copies_.end());
    for (const std::filesystem::path& dir : others) {
        // The list of copies may name the directory the first result came from, which has already
        // been tried.
        if (dir == first.path.parent_path()) continue;
        FileRead copy = readIn(dir, name, maxBytes);
        // Another copy that fails is skipped without a word; the one message is about the first
        // copy, and only once a replacement is found.
        if (!copy || !check(copy.bytes).empty()) continue;
        // The copy that could not be used, and the one that is; a missing
        // one is no news (a directory may hold only the files it changes).
        if (first || first.unusable())
            reportOnce((first ? first.path.string() + " " + firstProblem : first.problem()) +
                       "; the copy in " + dir.string() + " is used instead");
        return copy;
    }
    return first;
}

void GameDirectory::checkUserRoot() {
    // Playing in place, the one directory is the game's data first.
    if (root_.empty() || root_ == dataRoot_) return;
    const std::string problem = os::unusableDirectory(root_);
    if (problem.empty()) return;
    // Setting this is what makes userRootUsable false, so it has to happen before files are read
    // for the fallback to take effect.
    userRootProblem_ = problem;
    PlayerMessage() << "the player's directory " << root_.string() << " " << problem
                    << "; playing with the game's files in " << dataRoot_.string()
                    << ", without saving";
}

void GameDirectory::reportUnusable(const FileRead& read, std::string_view consequence) const {
    if (!read.unusable()) return;
    const std::string problem = read.problem();
    // The key is the problem without its consequence, so the same problem with a different
    // consequence is not told again.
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
    // Comes after readyToSave, which makes the directory if need be, and lasts until the function
    // returns, so the clean-up after a failure works in the same directory too.
    const HoldUserRoot hold(*this);
    const std::filesystem::path target = root_ / shown;
    std::error_code ec;
    std::filesystem::path temp;
    // A name that is taken is never written through nor taken over: the
    // next try has a name nobody could have planted beforehand.
    for (unsigned long attempt = 0, tries = 0; tries < kTemporaryTries;
         ++tries, attempt = freshAttempt()) {
        // The first try has attempt 0 and so the plain pid name; later ones carry a random number,
        // up to kTemporaryTries names in all.
        temp = root_ / temporaryNameFor(shown, os::currentProcessId(), attempt);
        // Without this, file_exists from an earlier try could linger and mislead the tests after
        // the loop.
        ec.clear();
        if (writeTemporary(temp, bytes, ec)) {
            if (replace(temp, target, ec)) return true;
            // A failed rename is not tried again: the temporary was written, so another name would
            // not help.
            break;
        }
        // Only a taken name is worth another try; an error such as a full disk would meet the next
        // name as well.
        if (ec != std::errc::file_exists) break;
    }
    PlayerMessage(notSavedNote(shown)) << "could not save " << target.string() << ": "
                                       << ec.message() << " (the previous file is unchanged)";
    std::error_code ignored;
    // Only a temporary this save made is removed.
    if (ec != std::errc::file_exists && kindOf(temp) == os::EntryKind::plainFile) {
        if (const auto* held = heldFor(temp))
            held->removeEntry(temp.filename().string(), ignored);
        else
            os::removeEntry(temp, ignored);
    }
    return false;
}

bool GameDirectory::readyToSave(const std::string& what) {
    // Tested before the directory is made, so a root already found unusable is not tried again at
    // each save.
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
    // Marks this file as told, so its next save fails quietly, while a different file still gets
    // its one line.
    reported_.insert("not saved: " + what);
    return false;
}

bool GameDirectory::beginSaveTurn() {
    // An inner turn only raises the count; the lock stays with the outermost one.
    if (turnDepth_ > 0) {
        ++turnDepth_;
        return true;
    }
    if (!root_.empty() && userRootUsable()) {
        std::error_code ignored;
        // The lock is taken on the directory, so it should exist by now. An error is ignored
        // because readyToSave makes the same attempt and reports it.
        makeUserRoot(ignored);
        constexpr std::uint32_t kStepMillis = 20;
        bool told = false;
        // The wait is counted in naps, not by a clock: 5000 ms in steps of 20 makes 250 naps, with
        // one last try at the lock after them.
        for (std::uint32_t waited = 0;; waited += kStepMillis) {
            const auto taken = turnLock_.take(root_);
            if (taken != os::FileLock::Taken::heldElsewhere) break;  // taken, or no locks here
            if (waited >= turnWaitMillis_) {
                // The wait is rounded up to whole seconds: 5000 ms is told as 5 s, and 5001 would
                // be told as 6.
                PlayerMessage() << "could not save in " << root_.string()
                                << ": another game kept its files locked for "
                                << (turnWaitMillis_ + 999) / 1000
                                << " s (the previous files are unchanged)";
                // The depth is still 0, so a caller that gets false must not call endSaveTurn;
                // SaveTurn sees to that through ours_.
                return false;
            }
            if (!told) waitingForTurn();
            told = true;
            os::sleepFor(kStepMillis);
        }
    }
    // Set even when no lock was taken, so that begin and end still pair up.
    turnDepth_ = 1;
    return true;
}

void GameDirectory::endSaveTurn() {
    // Releases the lock only when the outermost turn ends; a call without a turn does nothing.
    if (turnDepth_ > 0 && --turnDepth_ == 0) turnLock_.release();
}

bool GameDirectory::makeUserRoot(std::error_code& error) {
    return os::makePrivateDirectories(root_, error);
}

// Only the first of nested holds opens the directory, and the others share it. With an empty user
// root nothing is opened and heldFor returns nullptr.
GameDirectory::HoldUserRoot::HoldUserRoot(const GameDirectory& files) : files_(files) {
    if (files_.holds_++ == 0 && !files_.root_.empty())
        files_.held_ = std::make_unique<os::OpenDirectory>(files_.root_);
}

GameDirectory::HoldUserRoot::~HoldUserRoot() {
    if (--files_.holds_ == 0) files_.held_.reset();
}

const os::OpenDirectory* GameDirectory::heldFor(const std::filesystem::path& path) const {
    // The parent is compared as written, so a path that spells the same directory differently is
    // handled by its full path instead.
    if (!held_ || path.parent_path() != root_ || !isPlainFileName(path.filename().string()))
        return nullptr;
    return held_.get();
}

os::EntryKind GameDirectory::kindOf(const std::filesystem::path& path) const {
    if (const auto* held = heldFor(path)) return held->entryKind(path.filename().string());
    return os::entryKind(path);
}

bool GameDirectory::writeTemporary(const std::filesystem::path& temp,
                                   std::span<const std::uint8_t> bytes, std::error_code& error) {
    if (const auto* held = heldFor(temp))
        return held->writeNewFile(temp.filename().string(), bytes, error);
    return os::writeNewFile(temp, bytes, error);
}

bool GameDirectory::replace(const std::filesystem::path& temp, const std::filesystem::path& target,
                            std::error_code& error) {
    const auto* held = heldFor(temp);
    // Both names must lie in the held directory. The test of held comes first because two null
    // pointers would also compare equal.
    if (held && held == heldFor(target))
        return held->replaceFile(temp.filename().string(), target.filename().string(), error);
    return os::replaceFile(temp, target, error);
}

bool GameDirectory::keepCopy(const std::filesystem::path& original,
                             const std::filesystem::path& copy, std::error_code& error) {
    // A second name for the old file keeps it exactly as it was, whatever it is.
    bool exists = false;
    std::error_code linkError;
    const auto* held = heldFor(original);
    const bool named = held && held == heldFor(copy)
                           ? held->addSecondName(original.filename().string(),
                                                 copy.filename().string(), linkError, exists)
                           : os::addSecondName(original, copy, linkError, exists);
    if (named) return true;
    // The copy's name is already taken, so whatever has it is left alone and the copying below is
    // not tried.
    if (exists) {
        error = linkError;
        return false;
    }
    // Some file systems have no second names: keep the bytes instead (never
    // those a planted link points at).
    const FileRead old =
        held ? held->read(original.filename().string(), kSmallFileLimit, FileTrust::shared,
                          player_.uid)
             : readRegularFile(original, kSmallFileLimit, FileTrust::shared, player_.uid);
    // Also reached when the old file is larger than kSmallFileLimit, 1024 bytes. The error is then
    // the one from the failed second name, except for a directory, which gets its own.
    if (!old) {
        error = kindOf(original) == os::EntryKind::directory
                    ? std::make_error_code(std::errc::is_a_directory)
                    : linkError;
        return false;
    }
    return writeTemporary(copy, old.bytes, error);
}

bool GameDirectory::removeFile(const std::filesystem::path& file, std::error_code& error) {
    if (const auto* held = heldFor(file)) return held->removeEntry(file.filename().string(), error);
    return os::removeEntry(file, error);
}

// The renames reach the disk in the order they were made.
void GameDirectory::syncDirectory() {
    if (held_)
        held_->sync();
    else
        os::syncDirectory(root_);
}

}  // namespace zarkon

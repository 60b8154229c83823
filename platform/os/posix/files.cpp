/*
 * Does the POSIX work on files and directories: making new files, renaming, linking, removing,
 * locking, and judging whether others can change a directory. Paths given whole go straight to
 * system calls, while OpenDirectory keeps one descriptor and resolves plain names against it,
 * falling back to its stored path when the open failed. Both ways of making a file end in the same
 * write, fsync and close. Locks are flock locks tied to an open descriptor, so closing it gives
 * the lock up. Failures are read from errno straight after the call, before a close can change it.
 */
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if __has_include(<sys/xattr.h>) && !defined(__EMSCRIPTEN__)
#include <sys/xattr.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/os/os.h"

namespace zarkon::os {
namespace {

// The generic category makes errno values compare equal to std::errc, so EEXIST is file_exists to
// a caller. Call it before anything else can change errno.
std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

// Writes all of `bytes` to the new file `fd`, on the disk before any rename,
// and closes it.
bool writeWholeAndClose(int fd, std::span<const std::uint8_t> bytes, std::error_code& error) {
    bool ok = true;
    // One write may take less than it was given: of 10 bytes it may take 6, then `done` is 6 and
    // the next turn offers the last 4. Empty input skips the loop and still gets its fsync.
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal came before anything was written, so the same bytes are offered again.
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
        // A write of 0 bytes sets no errno, so one is supplied; otherwise the error below would
        // carry a stale reason.
        if (n == 0) errno = ENOSPC;
    }
    ok = ok && ::fsync(fd) == 0;
    // Taken before the close, which may set errno itself.
    if (!ok) error = lastError();
    // Some file systems report a failed write at close, so that counts too, but it never hides an
    // earlier error.
    if (::close(fd) != 0 && ok) {
        error = lastError();
        ok = false;
    }
    return ok;
}

}  // namespace

bool writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                  std::error_code& error) {
    // O_EXCL with O_NOFOLLOW: a link planted under the name is never written
    // through, and nothing already there is taken over.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        error = lastError();
        return false;
    }
    return writeWholeAndClose(fd, bytes, error);
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    // Without this test a lock moved onto itself would be released and lost.
    if (this != &other) {
        release();
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

void FileLock::release() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = -1;
}

// The old lock goes first, so the object holds nothing after a failed take. flock belongs to the
// opening and not to the process: a second FileLock on the same file gets heldElsewhere even
// within this program.
FileLock::Taken FileLock::take(const std::filesystem::path& path) {
    release();
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; the fstat below then turns
    // away what is not a plain file. O_CLOEXEC keeps a program started by exec from holding the
    // lock on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Taken::failed;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Taken::failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close can change it. EWOULDBLOCK means that another opening holds the lock;
        // other errors say that locking itself failed.
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Taken::heldElsewhere : Taken::failed;
    }
    handle_ = fd;
    return Taken::taken;
}

void DirectoryLock::release() {
    if (handle_ != -1) ::close(static_cast<int>(handle_));
    handle_ = -1;
}

// Locks the directory itself, so no lock file is made in it. O_DIRECTORY makes the open fail for
// anything else; unlike FileLock::take, a link to a directory is followed.
FileLock::Taken DirectoryLock::take(const std::filesystem::path& directory) {
    release();
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FileLock::Taken::failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? FileLock::Taken::heldElsewhere : FileLock::Taken::failed;
    }
    handle_ = fd;
    return FileLock::Taken::taken;
}

Player currentPlayer() {
    Player player;
    // The effective ids are the ones the system checks rights by. The effective group is added by
    // hand because getgroups need not include it, so it may stand in the list twice.
    player.uid = static_cast<long>(::geteuid());
    player.groups.push_back(static_cast<long>(::getegid()));
    // A size of 0 asks for the count alone. Should the second call fail, `got` is -1 and the loop
    // adds nothing.
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(static_cast<std::size_t>(count));
        const int got = ::getgroups(count, groups.data());
        for (int i = 0; i < got; ++i) player.groups.push_back(static_cast<long>(groups[i]));
    }
    return player;
}

namespace {

// Whether anyone but the player belongs to the group: by the group list, or
// as the group of their own.
bool groupHasOthers(gid_t group, const Player& player) {
    if (const struct group* entry = ::getgrgid(group)) {
        for (char** member = entry->gr_mem; member && *member; ++member) {
            const struct passwd* user = ::getpwnam(*member);
            // A member the user database does not know counts as someone else.
            if (!user || static_cast<long>(user->pw_uid) != player.uid) return true;
        }
    }
    bool others = false;
    ::setpwent();
    while (const struct passwd* user = ::getpwent()) {
        if (user->pw_gid == group && static_cast<long>(user->pw_uid) != player.uid) {
            others = true;
            break;
        }
    }
    ::endpwent();
    return others;
}

// Whether the directory's access list lets another user, or a group with
// other members, write to it (the mask's limit applied).
bool aclLetsOthersWrite(int directory, const Player& player) {
#if __has_include(<sys/xattr.h>) && !defined(__EMSCRIPTEN__)
    std::uint8_t acl[4 + 8 * 64];
    const ssize_t size = ::fgetxattr(directory, "system.posix_acl_access", acl, sizeof acl);
    if (size < 4) return false;
    // The tags for a named user, a named group and the mask, then the write bit within `perm`.
    constexpr std::uint16_t kUser = 0x02, kGroup = 0x08, kMask = 0x10, kWrite = 0x02;
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    std::vector<Entry> entries;
    // After a 4-byte header each entry takes 8 bytes, low byte first: tag, rights, id. The bytes
    // 02 00 06 00 E8 03 00 00 give tag 2 (a named user), rights 6 (read and write) and id 1000.
    for (ssize_t at = 4; at + 8 <= size; at += 8)
        entries.push_back(
            {static_cast<std::uint16_t>(acl[at] | acl[at + 1] << 8),
             static_cast<std::uint16_t>(acl[at + 2] | acl[at + 3] << 8),
             static_cast<std::uint32_t>(acl[at + 4] | acl[at + 5] << 8 | acl[at + 6] << 16 |
                                        static_cast<std::uint32_t>(acl[at + 7]) << 24)});
    // With no mask entry nothing is limited. The mask is looked for in a pass of its own, since it
    // must be known before the entries are judged.
    std::uint16_t mask = 0xFFFF;
    for (const Entry& e : entries)
        if (e.tag == kMask) mask = e.perm;
    for (const Entry& e : entries) {
        // Rights 6 under mask 7 leave the write bit (6 & 7 & 2 = 2); under mask 5 they leave 0,
        // and the entry lets nobody write.
        if ((e.perm & mask & kWrite) == 0) continue;
        // The player and root (id 0) are not others.
        if (e.tag == kUser && static_cast<long>(e.id) != player.uid && e.id != 0) return true;
        if (e.tag == kGroup && groupHasOthers(static_cast<gid_t>(e.id), player)) return true;
    }
#else
    (void)directory;
    (void)player;
#endif
    return false;
}

}  // namespace

bool isSharedDirectory(const std::filesystem::path& directory, std::string& why) {
    return isSharedDirectory(directory, currentPlayer(), why);
}

bool isSharedDirectory(const std::filesystem::path& directory, const Player& player,
                       std::string& why) {
    return OpenDirectory(directory).isShared(player, why);
}

// A failed open is not reported here. It leaves -1, on which the calls below that take names go by
// `path_`, while sync does nothing and isShared answers false.
OpenDirectory::OpenDirectory(const std::filesystem::path& directory) : path_(directory) {
    handle_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

OpenDirectory::~OpenDirectory() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

// The name is copied into a std::string because a string_view need not end in a zero byte. The
// os:: prefix is needed for the fallback, as the member hides the free function of the same name.
EntryKind OpenDirectory::entryKind(std::string_view name) const {
    if (handle_ < 0) return os::entryKind(path_ / std::string(name));
    struct stat info {};
    if (::fstatat(static_cast<int>(handle_), std::string(name).c_str(), &info,
                  AT_SYMLINK_NOFOLLOW) != 0)
        return EntryKind::missing;
    if (S_ISREG(info.st_mode)) return EntryKind::plainFile;
    if (S_ISDIR(info.st_mode)) return EntryKind::directory;
    if (S_ISLNK(info.st_mode)) return EntryKind::link;
    return EntryKind::other;
}

bool OpenDirectory::writeNewFile(std::string_view name, std::span<const std::uint8_t> bytes,
                                 std::error_code& error) const {
    if (handle_ < 0) return os::writeNewFile(path_ / std::string(name), bytes, error);
    const int fd = ::openat(static_cast<int>(handle_), std::string(name).c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        error = lastError();
        return false;
    }
    return writeWholeAndClose(fd, bytes, error);
}

// Both names are resolved against the one descriptor, so the rename stays in the directory that
// was opened even if its path has come to mean another.
bool OpenDirectory::replaceFile(std::string_view from, std::string_view to,
                                std::error_code& error) const {
    if (handle_ < 0)
        return os::replaceFile(path_ / std::string(from), path_ / std::string(to), error);
    const int fd = static_cast<int>(handle_);
    if (::renameat(fd, std::string(from).c_str(), fd, std::string(to).c_str()) == 0) return true;
    error = lastError();
    return false;
}

bool OpenDirectory::addSecondName(std::string_view original, std::string_view name,
                                  std::error_code& error, bool& exists) const {
    if (handle_ < 0)
        return os::addSecondName(path_ / std::string(original), path_ / std::string(name), error,
                                 exists);
    exists = false;
    const int fd = static_cast<int>(handle_);
    // With flags 0 a link given as `original` gets the second name itself, not the file it points
    // to.
    if (::linkat(fd, std::string(original).c_str(), fd, std::string(name).c_str(), 0) == 0)
        return true;
    exists = errno == EEXIST;
    error = lastError();
    return false;
}

bool OpenDirectory::removeEntry(std::string_view name, std::error_code& error) const {
    if (handle_ < 0) return os::removeEntry(path_ / std::string(name), error);
    // Without AT_REMOVEDIR a directory is refused. ENOENT counts as success, so removing twice is
    // no error.
    if (::unlinkat(static_cast<int>(handle_), std::string(name).c_str(), 0) == 0 || errno == ENOENT)
        return true;
    error = lastError();
    return false;
}

// The same steps as FileLock::take, but from the open directory; it sets the lock's private handle
// as its friend. Keep the two alike.
FileLock::Taken OpenDirectory::lock(std::string_view name, FileLock& lock) const {
    if (handle_ < 0) return lock.take(path_ / std::string(name));
    lock.release();
    const int fd = ::openat(static_cast<int>(handle_), std::string(name).c_str(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return FileLock::Taken::failed;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileLock::Taken::failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? FileLock::Taken::heldElsewhere : FileLock::Taken::failed;
    }
    lock.handle_ = fd;
    return FileLock::Taken::taken;
}

void OpenDirectory::sync() const {
    if (handle_ >= 0) ::fsync(static_cast<int>(handle_));
}

// The first reason that fits is the one given, and `why` is left alone when the answer is false. A
// directory with mode 1777 is reported for its sticky bit, though every user may write to it as
// well. The mode bits and the owner come first; the user database and the access list are read
// only when those settle nothing.
bool OpenDirectory::isShared(const Player& player, std::string& why) const {
    struct stat info {};
    if (handle_ < 0 || ::fstat(static_cast<int>(handle_), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if ((info.st_mode & S_ISVTX) != 0)
        why = "it has the sticky bit";
    else if ((info.st_mode & S_IWOTH) != 0)
        why = "every user may write to it";
    else if (static_cast<long>(info.st_uid) != player.uid && info.st_uid != 0)
        why = "it belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    else if ((info.st_mode & S_IWGRP) != 0 && groupHasOthers(info.st_gid, player))
        why = "its group (gid " + std::to_string(info.st_gid) +
              ") may write to it and has other members";
    else if (aclLetsOthersWrite(static_cast<int>(handle_), player))
        why = "its access list lets others write to it";
    else
        return false;
    return true;
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& error) {
    // Both paths must be on one file system, or rename fails. It clears `error` on success, so
    // `error` alone gives the answer.
    std::filesystem::rename(from, to, error);
    return !error;
}

bool addSecondName(const std::filesystem::path& original, const std::filesystem::path& name,
                   std::error_code& error, bool& exists) {
    exists = false;
    if (::linkat(AT_FDCWD, original.c_str(), AT_FDCWD, name.c_str(), 0) == 0) return true;
    exists = errno == EEXIST;
    error = lastError();
    return false;
}

bool removeEntry(const std::filesystem::path& path, std::error_code& error) {
    // unlink, not remove: a directory of that name is never taken away.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    error = lastError();
    return false;
}

EntryKind entryKind(const std::filesystem::path& path) {
    struct stat info {};
    // lstat, not stat, so a link is seen as a link even when its target is gone.
    if (::lstat(path.c_str(), &info) != 0) return EntryKind::missing;
    if (S_ISREG(info.st_mode)) return EntryKind::plainFile;
    if (S_ISDIR(info.st_mode)) return EntryKind::directory;
    if (S_ISLNK(info.st_mode)) return EntryKind::link;
    return EntryKind::other;
}

void syncDirectory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Nothing is reported: a directory that cannot be opened is passed over.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The player's directory is private to them, as the base-directory rules ask:
// every directory made on the way gets mode 0700.
bool makePrivateDirectories(const std::filesystem::path& directory, std::error_code& error) {
    if (std::filesystem::is_directory(directory, error)) return true;
    std::filesystem::path made;
    // Goes down from the top, one part at a time, making what is missing. For /.local/share, "/"
    // exists, but /.local is missing with the root as its parent, so the call stops there and
    // makes nothing.
    for (const auto& part : directory) {
        made /= part;
        struct stat info {};
        if (::stat(made.c_str(), &info) == 0) continue;
        // A player's directory never goes at the top of the file system
        // (HOME=/ for root): that is the system's place.
        if (made.has_root_path() && made.parent_path() == made.root_path()) {
            error = std::make_error_code(std::errc::operation_not_permitted);
            return false;
        }
        // EEXIST is let pass because another process may have made the directory since the stat.
        // Should something else stand there, the check after the loop finds it.
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            error = lastError();
            return false;
        }
    }
    if (std::filesystem::is_directory(directory, error)) return true;
    // is_directory answers false without an error when a plain file is in the way, so the reason
    // is supplied here.
    if (!error) error = std::make_error_code(std::errc::not_a_directory);
    return false;
}

std::string unusableDirectory(const std::filesystem::path& directory) {
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            // Made at the first save, unless that means a directory at the
            // top of the file system.
            std::filesystem::path missing = directory;
            // Climbs to the topmost missing directory. If only "/" exists, /a/b/c becomes /a/b and
            // then /a, whose parent is the root, so /a is the one refused. This keeps the answer
            // in step with makePrivateDirectories.
            while (missing.has_parent_path() && missing.parent_path() != missing &&
                   ::stat(missing.parent_path().c_str(), &info) != 0 && errno == ENOENT)
                missing = missing.parent_path();
            if (missing.has_root_path() && missing.parent_path() == missing.root_path())
                return "cannot be made: " + missing.string() +
                       " would be a directory at the top of the file system";
            return {};
        }
        return std::string("cannot be used: ") + std::strerror(errno);
    }
    if (!S_ISDIR(info.st_mode)) return "is not a directory";
    // All three rights are needed: to list the directory, to change its entries and to reach files
    // in it.
    if (::access(directory.c_str(), R_OK | W_OK | X_OK) != 0)
        return std::string("cannot be used: ") + std::strerror(errno);
    return {};
}

std::FILE* openForReading(const std::filesystem::path& path) {
    return std::fopen(path.c_str(), "rb");
}

std::FILE* openForWriting(const std::filesystem::path& path) {
    // Empties what stands at the path at once and follows a link there, unlike writeNewFile.
    return std::fopen(path.c_str(), "wb");
}

bool namesADevice(const std::filesystem::path&) { return false; }

bool isWritableDirectory(const std::filesystem::path& directory) {
    std::error_code ec;
    // The kind is checked first because access would also say yes to a writable plain file. An
    // error on the way simply gives false.
    return std::filesystem::is_directory(directory, ec) && ::access(directory.c_str(), W_OK) == 0;
}

}  // namespace zarkon::os

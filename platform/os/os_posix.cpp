// The operating-system seam on Linux and other POSIX systems.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/file_roots.h"
#include "platform/os/os.h"

namespace zarkon::os {
namespace {

// Call this straight after the failure, before another call can overwrite errno. The generic
// category lets callers compare the result with std::errc values.
std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a FIFO, not a plain file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a plain file";
    if (S_ISSOCK(mode)) return "is a socket, not a plain file";
    return "is not a plain file";
}

// One open descriptor, closed on every way out.
struct Descriptor {
    // Negative when the open failed; then there is nothing to close.
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Keeps an unset variable (nullopt) apart from one set to nothing, and copies the value, since a
// later change to the environment may invalidate getenv's pointer.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// $HOME, else the home the password database gives the user.
std::optional<std::string> homeDirectory() {
    if (auto home = environment("HOME"); home && !home->empty()) return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // A user without an entry gives 0 with `found` still null, so both are checked. The strings
    // lie in `buffer`, hence the copy on return.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return std::string(found->pw_dir);
    return std::nullopt;
}

}  // namespace

// A missing file returns with the outcome untouched; every other failure goes through `refuse`,
// which sets the reason and drops bytes already read.
FileRead readPlainFile(const std::filesystem::path& path, std::size_t maxBytes) {
    FileRead result;
    result.path = path;
    auto refuse = [&](std::string reason) {
        result.outcome = FileRead::Outcome::unusable;
        result.reason = std::move(reason);
        result.bytes.clear();
        return result;
    };

    // O_NONBLOCK: opening a FIFO or a terminal must not wait for a writer.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            struct stat link {};
            // A link that points nowhere is there, but is no file.
            if (::lstat(path.c_str(), &link) == 0)
                return refuse("is a link to a file that does not exist");
            return result;  // missing
        }
        return refuse(std::string("cannot be opened: ") + std::strerror(error));
    }

    struct stat info {};
    // Asks the open descriptor, not the path, so the answers hold for the very file read below
    // even if the name is given to another meanwhile.
    if (::fstat(file.fd, &info) != 0)
        return refuse(std::string("cannot be examined: ") + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return refuse(kindOf(info.st_mode));
    // The sign is checked first: a negative size cast to unsigned would be huge.
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return refuse(tooLargeReason(maxBytes));

    // The size may change while we read (or be 0 for files made on the fly),
    // so the read stops at maxBytes + 1 whatever the size said.
    result.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == result.bytes.size()) {
            if (filled > maxBytes) return refuse(tooLargeReason(maxBytes));
            // Grows from 1 byte to 66, then 196 and so on, up to maxBytes + 1. That one byte over
            // the limit is what shows a file to be too large.
            result.bytes.resize(std::min(maxBytes + 1, filled * 2 + 64));
        }
        const ssize_t got =
            ::read(file.fd, result.bytes.data() + filled, result.bytes.size() - filled);
        if (got < 0) {
            // A signal arrived before any data did; the read is simply tried again.
            if (errno == EINTR) continue;
            return refuse(std::string("could not be read: ") + std::strerror(errno));
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > maxBytes) return refuse(tooLargeReason(maxBytes));
    result.bytes.resize(filled);
    result.outcome = FileRead::Outcome::read;
    return result;
}

bool namesADevice(const std::filesystem::path&) {
    return false;  // devices have paths of their own, and readPlainFile tells them
}

EntryKind entryKind(const std::filesystem::path& path) {
    // lstat looks at the name itself, so a link counts as `other` even when it leads to a plain
    // file. Any failure, not just a missing entry, gives `none`.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return EntryKind::none;
    if (S_ISREG(info.st_mode)) return EntryKind::plainFile;
    if (S_ISDIR(info.st_mode)) return EntryKind::directory;
    return EntryKind::other;
}

bool writeFlushed(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                  std::error_code& error) {
    // Mode "wb" empties a file that already stands under this name.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        error = lastError();
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The order matters: fflush hands the C library's buffer to the system, and only then can
    // fsync put it on the disk.
    ok = ok && std::fflush(f) == 0;
    ok = ok && ::fsync(::fileno(f)) == 0;  // the data is on the disk before the rename
    if (!ok) error = lastError();
    // The file is closed even after a failure, but an error from closing is reported only when
    // nothing failed earlier, so the first cause is kept.
    if (std::fclose(f) != 0 && ok) {
        error = lastError();
        ok = false;
    }
    return ok;
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& error) {
    // With an error code passed in, rename reports failure there instead of throwing, and clears
    // it on success.
    std::filesystem::rename(from, to, error);
    return !error;
}

void flushDirectory(const std::filesystem::path& directory) {
    // A rename is lasting only once its directory is on the disk too. This is a best effort:
    // failures are not reported.
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool addSecondName(const std::filesystem::path& existing, const std::filesystem::path& secondName,
                   std::error_code& error) {
    // Unlike a rename, this never replaces: a name already taken fails with EEXIST.
    if (::linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, secondName.c_str(), 0) == 0) return true;
    error = lastError();
    return false;
}

bool removeName(const std::filesystem::path& path, std::error_code& error) {
    // unlink, not remove: a directory of that name is never taken away.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    error = lastError();
    return false;
}

// Makes one level only, so the parent must exist. A directory already there counts as success and
// keeps its mode.
bool makePrivateDirectory(const std::filesystem::path& path, std::error_code& error) {
    // Mode 0700, as the base-directory rules ask.
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return true;
    error = lastError();
    return false;
}

bool isWritableDirectory(const std::filesystem::path& directory) {
    std::error_code ec;
    return std::filesystem::is_directory(directory, ec) && ::access(directory.c_str(), W_OK) == 0;
}

long currentProcessId() { return static_cast<long>(::getpid()); }

// Signal 0 delivers nothing and only checks that the process exists; EPERM means it does but
// belongs to someone else. Zero and negative numbers are turned away because kill would take them
// for process groups.
bool isProcessAlive(long pid) {
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::optional<std::filesystem::path> defaultUserRoot() {
    std::filesystem::path root = playerDataDir(environment("XDG_DATA_HOME"), homeDirectory());
    if (root.empty()) return std::nullopt;
    return root;
}

// `note` runs inside the signal handler, so it may do only what is allowed there, such as setting
// a flag. SA_RESTART lets many interrupted system calls carry on instead of failing with EINTR.
void onStopRequest(void (*note)(int)) {
    struct sigaction action {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Redirects descriptor 2 itself, so output from libraries is silenced as well, for the whole
// process, until the destructor runs. The flush first sends earlier text to the real standard
// error.
QuietStandardError::QuietStandardError() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Without a saved copy there would be no way back, so standard error then stays as it is.
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
}

QuietStandardError::~QuietStandardError() {
    // Flushed before the switch back, so that text still buffered goes to /dev/null too.
    std::fflush(stderr);
    if (saved_ >= 0) {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
}

}  // namespace zarkon::os

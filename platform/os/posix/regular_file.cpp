/*
 * Opens a path without waiting, decides whether what it opened may be read, and hands the reading
 * to plain_file::readWhole through a callback. Type, owner, link count and size come from fstat on
 * the open descriptor, so the file that was judged is the file that is read, even if the name
 * changes hands in between. A missing file leaves the result at its default outcome; other
 * failures go through refuse.
 */
#include "platform/os/regular_file.h"
#include "platform/os/plain_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace zarkon {
namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a FIFO, not a plain file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a plain file";
    if (S_ISSOCK(mode)) return "is a socket, not a plain file";
    return "is not a plain file";
}

// One open descriptor, closed on every way out.
struct Descriptor {
    int fd;
    // A failed open leaves -1 here, and there is then nothing to close.
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

FileRead plain_file::read(const std::filesystem::path& path, std::size_t maxBytes,
                          FileTrust trust) {
    FileRead result;
    result.path = path;
    auto refuse = [&](std::string reason) { return plain_file::refuse(result, std::move(reason)); };
    // The flag is set first, because refuse returns a copy of result.
    auto passOver = [&](std::string reason) {
        result.passedOver = true;
        return refuse(std::move(reason));
    };

    // O_NONBLOCK: opening a FIFO or a terminal must not wait for a writer.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                      (trust == FileTrust::shared ? O_NOFOLLOW : 0);
    const Descriptor file{::open(path.c_str(), flags)};
    if (file.fd < 0) {
        // Kept in a variable because the lstat calls below can overwrite errno.
        const int error = errno;
        // O_NOFOLLOW gives ELOOP for a link at the end of the path, but a loop among its
        // directories gives the same error. lstat tells them apart, and a loop falls through to
        // the general message.
        if (error == ELOOP && trust == FileTrust::shared) {
            struct stat link {};
            if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
                return passOver("is a link, not followed");
        }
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
    if (::fstat(file.fd, &info) != 0)
        return refuse(std::string("cannot be examined: ") + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return refuse(kindOf(info.st_mode));
    if (trust == FileTrust::shared) {
        // Someone else's file, or a second name for one of the player's
        // own, was put there by another user.
        if (info.st_uid != ::geteuid() && info.st_uid != 0)
            return passOver("belongs to another user (uid " + std::to_string(info.st_uid) +
                            "), not read");
        if (info.st_nlink > 1) return passOver("has other names (hard links), not read");
    }
    // Refuses by size before any memory is taken: with a limit of 100, a size of 100 passes and
    // 101 does not. The sign is tested first, as the cast would make a negative size huge. The
    // file may still grow, so readToLimit counts again.
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return refuse(plain_file::tooLargeReason(maxBytes));

    // Gives the number of bytes read, 0 at the end of the file, or -1 with reason filled in. An
    // interrupted read is repeated and never reaches the caller.
    const auto readSome = [&](std::uint8_t* into, std::size_t room, std::string& reason) {
        for (;;) {
            const ssize_t got = ::read(file.fd, into, room);
            if (got >= 0) return static_cast<std::ptrdiff_t>(got);
            if (errno == EINTR) continue;
            reason = std::string("could not be read: ") + std::strerror(errno);
            return std::ptrdiff_t{-1};
        }
    };
    return plain_file::readWhole(result, static_cast<std::size_t>(info.st_size), maxBytes,
                                 readSome);
}

}  // namespace zarkon

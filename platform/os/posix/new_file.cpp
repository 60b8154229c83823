/*
 * Writes new contents to a temporary file and renames it over the path, so that the old file stays
 * whole until the new one is complete. create opens the temporary, write and writeAt fill it, and
 * commit syncs, closes and renames it, while discard drops it. They share handle_, which is -1
 * when nothing is open, and temporary_, which is empty when no file is left to unlink.
 */
#include "platform/os/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os/os.h"

namespace zarkon::os {
namespace {

std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

}  // namespace

// An empty answer means go ahead. A failed lstat gives one too, since a path that does not exist
// yet is fit to be created.
std::string unfitForOutput(const std::filesystem::path& path) {
    struct stat info {};
    // The name itself: a link there is replaced, whatever it points at.
    if (::lstat(path.c_str(), &info) != 0) return {};
    if (S_ISDIR(info.st_mode)) return "is a directory, not a file to write";
    if (S_ISFIFO(info.st_mode)) return "is a FIFO, not a file to write";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "is a device, not a file to write";
    if (S_ISSOCK(info.st_mode)) return "is a socket, not a file to write";
    return {};
}

bool NewFile::create(const std::filesystem::path& path, std::string& why) {
    discard();
    why = unfitForOutput(path);
    if (!why.empty()) return false;
    for (int tries = 0; tries < kNewFileTries; ++tries) {
        const std::filesystem::path temporary = temporaryBeside(path);
        // O_EXCL fails on a name that exists, even as a dangling link, so nothing already there is
        // written over.
        const int fd =
            ::open(temporary.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            path_ = path;
            temporary_ = temporary;
            handle_ = fd;
            return true;
        }
        // Only a taken name is worth another try; a missing directory would fail the same way
        // again.
        if (errno != EEXIST) {
            const std::string reason = std::strerror(errno);
            const std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
            why = "cannot be written: " + reason + " (making a new file in " + dir.string() + ")";
            return false;
        }
    }
    why = "cannot be written: every new name tried beside it was taken";
    return false;
}

bool NewFile::write(std::span<const std::uint8_t> bytes, std::error_code& error) {
    // One call may take only part: if 4096 of 10000 bytes go out, the next call starts at 4096 and
    // asks for 5904. An empty span succeeds without a call.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n =
            ::write(static_cast<int>(handle_), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A count of zero sets no errno, so it is reported as a full disk.
            error = n == 0 ? std::make_error_code(std::errc::no_space_on_device) : lastError();
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool NewFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes,
                      std::error_code& error) {
    for (std::size_t done = 0; done < bytes.size();) {
        // pwrite leaves the file position alone, so a later write goes on where the last write
        // ended.
        const ssize_t n = ::pwrite(static_cast<int>(handle_), bytes.data() + done,
                                   bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n == 0 ? std::make_error_code(std::errc::no_space_on_device) : lastError();
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool NewFile::closeHandle() {
    if (handle_ == -1) return true;
    const int fd = static_cast<int>(handle_);
    // Cleared before the close, so that a failed close is never tried again on a number that may
    // by then belong to another file.
    handle_ = -1;
    return ::close(fd) == 0;
}

bool NewFile::commit(std::string& why) {
    if (handle_ == -1) {
        why = "was not written";
        return false;
    }
    // On the disk before it takes the path's place.
    if (::fsync(static_cast<int>(handle_)) != 0 || !closeHandle()) {
        // The message is built before discard, whose own calls may change errno.
        why = std::string("cannot be written: ") + std::strerror(errno);
        discard();
        return false;
    }
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        why = std::string("cannot be replaced: ") + std::strerror(errno) +
              "; what was written is kept as " + temporary_.string();
        // Forgetting the name keeps a later discard from unlinking the file the message has just
        // named.
        temporary_.clear();
        return false;
    }
    temporary_.clear();
    syncDirectory(path_.parent_path().empty() ? "." : path_.parent_path());
    return true;
}

// Can be called again at no cost, and after a commit it removes nothing, because temporary_ is
// empty by then.
void NewFile::discard() {
    closeHandle();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace zarkon::os

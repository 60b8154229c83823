#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/os/os.h"

namespace zarkon::os {
namespace {

std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

}  // namespace

bool writeWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    std::error_code& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        error = lastError();
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = ok && std::fflush(f) == 0;
    ok = ok && ::fsync(::fileno(f)) == 0;  // the data is on the disk before any rename
    if (!ok) error = lastError();
    if (std::fclose(f) != 0 && ok) {
        error = lastError();
        ok = false;
    }
    return ok;
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& error) {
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
    if (::lstat(path.c_str(), &info) != 0) return EntryKind::missing;
    if (S_ISREG(info.st_mode)) return EntryKind::plainFile;
    if (S_ISDIR(info.st_mode)) return EntryKind::directory;
    if (S_ISLNK(info.st_mode)) return EntryKind::link;
    return EntryKind::other;
}

void syncDirectory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The player's directory is private to them, as the base-directory rules ask:
// every directory made on the way gets mode 0700.
bool makePrivateDirectories(const std::filesystem::path& directory, std::error_code& error) {
    if (std::filesystem::is_directory(directory, error)) return true;
    std::filesystem::path made;
    for (const auto& part : directory) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            error = lastError();
            return false;
        }
    }
    if (std::filesystem::is_directory(directory, error)) return true;
    if (!error) error = std::make_error_code(std::errc::not_a_directory);
    return false;
}

bool namesADevice(const std::filesystem::path&) { return false; }

bool isWritableDirectory(const std::filesystem::path& directory) {
    std::error_code ec;
    return std::filesystem::is_directory(directory, ec) && ::access(directory.c_str(), W_OK) == 0;
}

}  // namespace zarkon::os

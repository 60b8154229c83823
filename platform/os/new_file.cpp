#include "platform/os/new_file.h"

#include <random>

#include "platform/os/os.h"

namespace zarkon::os {

NewFile::NewFile(NewFile&& other) noexcept
    : path_(std::move(other.path_)),
      temporary_(std::move(other.temporary_)),
      handle_(other.handle_) {
    other.handle_ = -1;
    other.temporary_.clear();
}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
    if (this != &other) {
        discard();
        path_ = std::move(other.path_);
        temporary_ = std::move(other.temporary_);
        handle_ = other.handle_;
        other.handle_ = -1;
        other.temporary_.clear();
    }
    return *this;
}

std::filesystem::path temporaryBeside(const std::filesystem::path& path) {
    // A number nobody can guess beforehand, so that a name planted in a
    // shared directory is only ever met by chance (and then another is tried).
    static thread_local std::mt19937 numbers{std::random_device{}()};
    const auto attempt = std::uniform_int_distribution<unsigned long>(1, 999'999'999)(numbers);
    std::filesystem::path name = ".";
    name += path.filename();
    name += ".tmp" + std::to_string(currentProcessId()) + "." + std::to_string(attempt);
    return path.parent_path() / name;
}

}  // namespace zarkon::os

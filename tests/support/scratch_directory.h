// A directory of the test's own under the temporary directory, made new (so
// two checkouts testing at once on one computer never meet, and a directory
// left by another run is never taken over), and removed with everything in
// it when the test is done.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace zarkon::testing {

// A new, empty directory of this process's own, which the caller removes.
// Making a directory is the one step that fails when the name is taken, so
// a name is tried until this process is the one that made it.
inline std::filesystem::path newScratchPath(std::string_view purpose) {
    namespace fs = std::filesystem;
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path path =
            base / ("zarkon-" + std::string(purpose) + "-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter++) + "-" + std::to_string(random() % 1000000));
        std::error_code error;
        if (fs::create_directory(path, error)) {
            // The tests that play a second user reach into it, as into any
            // player's own directory.
            fs::permissions(path,
                            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec,
                            error);
            return path;
        }
        if (error)
            throw std::runtime_error("cannot make " + path.string() + ": " + error.message());
    }
    throw std::runtime_error("no free name for a scratch directory in " + base.string());
}

class ScratchDirectory {
public:
    explicit ScratchDirectory(std::string_view purpose = "scratch")
        : path_(newScratchPath(purpose)) {}
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

}  // namespace zarkon::testing

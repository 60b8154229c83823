// A directory of the test's own under the temporary directory, made new by
// mkdtemp (so two checkouts testing at once on one machine never meet), and
// removed with everything in it when the test is done.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zarkon::testing {

// A new, empty directory of this process's own, which the caller removes.
inline std::filesystem::path newScratchPath(std::string_view purpose) {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / ("zarkon-" + std::string(purpose) + "-XXXXXX"))
            .string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch directory like " + pattern);
    // mkdtemp makes it 0700; the tests that play a second user need to
    // reach into it, as into any player's own directory.
    ::chmod(name.data(), 0755);
    return name.data();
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

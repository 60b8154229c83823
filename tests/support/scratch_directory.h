// A directory of the test's own under the temporary directory, named after
// the process and a count, and removed with everything in it when
// the test is done.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace zarkon::testing {

class ScratchDirectory {
public:
    explicit ScratchDirectory(std::string_view purpose = "scratch") {
        static int counter = 0;
        std::string name = "zarkon-" + std::string(purpose) + "-" + std::to_string(::getpid()) +
                           "-" + std::to_string(counter++);
        path_ = std::filesystem::temp_directory_path() / name;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        std::filesystem::create_directories(path_, ignored);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace zarkon::testing

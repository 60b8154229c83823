#include "platform/os/posix/user_root.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/os/os.h"

namespace zarkon::os {
namespace {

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
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return std::string(found->pw_dir);
    return std::nullopt;
}

}  // namespace

std::filesystem::path playerDataDir(const std::optional<std::string>& xdgDataHome,
                                    const std::optional<std::string>& home) {
    namespace fs = std::filesystem;
    // The base-directory rules: a relative value is invalid and ignored.
    if (xdgDataHome && !xdgDataHome->empty() && fs::path(*xdgDataHome).is_absolute())
        return fs::path(*xdgDataHome) / "zarkon";
    if (home && !home->empty() && fs::path(*home).is_absolute())
        return fs::path(*home) / ".local" / "share" / "zarkon";
    return {};
}

std::filesystem::path defaultUserRoot() {
    const auto xdgDataHome = environment("XDG_DATA_HOME");
    auto home = homeDirectory();
    // The game makes its directories inside a home, never the home itself.
    std::error_code ec;
    if (home && !std::filesystem::is_directory(*home, ec)) home.reset();
    return playerDataDir(xdgDataHome, home);
}

}  // namespace zarkon::os

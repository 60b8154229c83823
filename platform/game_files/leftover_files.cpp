#include "platform/game_files/leftover_files.h"

#include <charconv>
#include <filesystem>
#include <string>

#include "platform/game_files/game_directory.h"
#include "platform/game_files/pair_commit.h"
#include "platform/os/os.h"

namespace zarkon {

namespace {

std::optional<long> pidAfter(std::string_view fileName, std::string_view prefix) {
    if (!fileName.starts_with(prefix)) return std::nullopt;
    const std::string_view digits = fileName.substr(prefix.size());
    if (digits.empty() || digits.size() > 10 || digits[0] < '1' || digits[0] > '9')
        return std::nullopt;
    long pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc{} || end != digits.data() + digits.size() || pid <= 0)
        return std::nullopt;
    return pid;
}

}  // namespace

std::optional<long> leftoverPid(std::string_view fileName,
                                std::span<const std::string_view> savedNames) {
    const std::string markTemp = "." + std::string(kPairCommitMark.substr(1)) + ".tmp";
    if (auto pid = pidAfter(fileName, markTemp)) return pid;
    for (const std::string_view name : savedNames) {
        const std::string base = "." + std::string(name);
        if (auto pid = pidAfter(fileName, base + ".tmp")) return pid;
        if (auto pid = pidAfter(fileName, base + ".old")) return pid;
    }
    return std::nullopt;
}

bool isAnotherRunningGame(long pid) { return os::isOtherProcessRunning(pid); }

void GameDirectory::removeLeftovers(std::span<const std::string_view> savedNames) {
    std::error_code error;
    std::filesystem::directory_iterator entries(root_, error);
    if (error) return;
    for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) return;
        const std::filesystem::path& path = entries->path();
        const auto pid = leftoverPid(path.filename().string(), savedNames);
        if (!pid || isAnotherRunningGame(*pid)) continue;
        if (os::entryKind(path) != os::EntryKind::plainFile) continue;
        std::error_code ignored;
        removeFile(path, ignored);
    }
}

}  // namespace zarkon

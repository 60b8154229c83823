#include "platform/libretro/core_files.h"

namespace zarkon {
namespace {

FileRead builtIn(std::string_view name, std::size_t maxBytes) {
    FileRead read;
    for (const BuiltInFile& file : builtInGameFiles()) {
        if (file.name != name) continue;
        read.path = std::filesystem::path("zarkon_libretro") / std::string(name);
        if (file.bytes.size() > maxBytes) {
            read.outcome = FileRead::Outcome::unusable;
            read.reason = "is larger than " + std::to_string(maxBytes) + " bytes";
            return read;
        }
        read.outcome = FileRead::Outcome::read;
        read.bytes.assign(file.bytes.begin(), file.bytes.end());
        return read;
    }
    return read;
}

}  // namespace

// The user root stands for the data root too: the base class then reads
// only there, and what it does not find comes from the core.
CoreFiles::CoreFiles(std::filesystem::path userRoot) : GameDirectory(userRoot, userRoot) {}

FileRead CoreFiles::readFile(std::string_view name, std::size_t maxBytes) const {
    if (!isPlainFileName(name)) return FileRead{};
    if (userRoot().empty() || !userRootUsable()) return builtIn(name, maxBytes);
    FileRead mine = GameDirectory::readFile(name, maxBytes);
    if (mine.outcome == FileRead::Outcome::read) return mine;
    FileRead shipped = builtIn(name, maxBytes);
    if (mine.unusable() && shipped) {
        reportUnusable(mine, "the core's own copy is used instead");
        return shipped;
    }
    return mine.unusable() ? mine : shipped;
}

}  // namespace zarkon

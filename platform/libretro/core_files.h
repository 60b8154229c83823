// The game's files in the core: the data (pictures, sprites, fonts,
// zarkon.dat) is built into the core, so that the core is one file; the
// player's files live in the front end's save directory, under zarkon/,
// by the same rules as everywhere (a file there wins over the built-in one,
// saves are whole or not at all, a pair is saved together).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "platform/game_files/game_directory.h"

namespace zarkon {

struct BuiltInFile {
    std::string_view name;
    std::span<const std::uint8_t> bytes;
};

// The game's data as the build made it (made from the game directory at
// build time).
std::span<const BuiltInFile> builtInGameFiles();

class CoreFiles : public GameDirectory {
public:
    // An empty user root: the front end gave no save directory, and nothing
    // is saved.
    explicit CoreFiles(std::filesystem::path userRoot);

    FileRead readFile(std::string_view name, std::size_t maxBytes) const override;
};

}  // namespace zarkon

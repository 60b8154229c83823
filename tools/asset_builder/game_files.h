// The whole build of the game directory's data files from assets/: the two
// fonts, the eight pictures and the sprite pack, each made from its sources
// by the tables in game_files.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "session/sprite_pack.h"
#include "tools/asset_builder/fixed_colours.h"
#include "tools/asset_builder/font_file.h"
#include "tools/asset_builder/picture.h"

namespace zarkon {

struct GameFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct BuiltAssets {
    FixedColours fixedColours;
    FontFile titleFont;                                     // 1.zkn
    FontFile bodyFont;                                      // 2.zkn
    std::vector<std::pair<std::string, Picture>> pictures;  // 3.zkn .. 10.zkn, in order
    SpritePack sprites;
    std::vector<GameFile> files;  // 1.zkn .. 10.zkn, zarkon.dat
    std::vector<GameFile> icons;  // icon-16.png .. icon-256.png, for the desktop and the window
};

// Throws AssetError naming the source file and line of the first mistake.
BuiltAssets buildAssets(const std::filesystem::path& assetsDir);

// Each file is written whole under a temporary name and then renamed.
void writeGameFiles(const std::vector<GameFile>& files, const std::filesystem::path& gameDir);

}  // namespace zarkon

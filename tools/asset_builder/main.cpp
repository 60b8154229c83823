// zarkon-assets <assets dir> <game dir>: makes the game's data files (the
// fonts 1.zkn and 2.zkn, the pictures 3.zkn to 10.zkn and the sprite pack
// zarkon.dat) and the icons (icon-16.png .. icon-256.png) from the sources
// under the assets directory.
#include <cstdio>
#include <exception>

#include "tools/asset_builder/game_files.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <assets dir> <game dir>\n",
                     argc > 0 ? argv[0] : "zarkon-assets");
        return 2;
    }
    try {
        const zarkon::BuiltAssets built = zarkon::buildAssets(argv[1]);
        zarkon::writeGameFiles(built.files, argv[2]);
        zarkon::writeGameFiles(built.icons, argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zarkon-assets: %s\n", e.what());
        return 1;
    }
    return 0;
}

/*
 * Turns the text sources of an assets directory into finished game files in memory, and writes a
 * list of such files to disk as a separate step. The build runs in order of need: the fixed
 * colours come first because pictures and icons take them, and the icons last because they also
 * need a painted picture and the sprites. Since buildAssets returns its result whole or throws, a
 * caller that writes afterwards does not start on the game directory with half a build.
 */
#include "tools/asset_builder/game_files.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "tools/asset_builder/asset_error.h"
#include "tools/asset_builder/font_compiler.h"
#include "tools/asset_builder/gif_encoder.h"
#include "tools/asset_builder/icon_painter.h"
#include "tools/asset_builder/picture_recipe.h"
#include "tools/asset_builder/space_painter.h"
#include "tools/asset_builder/sprite_compiler.h"
#include "tools/asset_builder/sprite_pack_writer.h"

namespace zarkon {
namespace {

constexpr const char* kPaletteSource = "palette.txt";
constexpr const char* kTitleFontSource = "fonts/title.txt";
constexpr const char* kBodyFontSource = "fonts/body.txt";

// The file name is both the name of the output and the key under which the painted picture is kept
// in BuiltAssets; the recipe is a path below the assets directory.
struct PictureSource {
    const char* file;
    const char* recipe;
};

// Which picture is which: 3 the title, 4 the menu (and a level), 5..10 levels.
constexpr PictureSource kPictures[] = {
    {"3.zkn", "pictures/title.txt"},         {"4.zkn", "pictures/menu.txt"},
    {"5.zkn", "pictures/violet-nebula.txt"}, {"6.zkn", "pictures/ringed-giant.txt"},
    {"7.zkn", "pictures/ice-moon.txt"},      {"8.zkn", "pictures/red-dust.txt"},
    {"9.zkn", "pictures/twin-worlds.txt"},   {"10.zkn", "pictures/deep-field.txt"},
};

// Must match a file name in kPictures letter for letter, as the icon loop finds its picture by
// this name and makes no icons without a match.
constexpr const char* kIconSky = "6.zkn";  // the ringed giant

constexpr const char* kSpriteLegend = "sprites/legend.txt";
constexpr const char* kSpriteSources[] = {
    "sprites/ship.txt",      "sprites/rocks.txt",   "sprites/bursts.txt",
    "sprites/explosion.txt", "sprites/pickups.txt",
};

std::string readSource(const std::filesystem::path& assetsDir, const char* name) {
    std::ifstream in(assetsDir / name, std::ios::binary);
    if (!in) failAt((assetsDir / name).string(), 0, "cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string sourceName(const std::filesystem::path& assetsDir, const char* name) {
    return (assetsDir / name).string();
}

}  // namespace

BuiltAssets buildAssets(const std::filesystem::path& assetsDir) {
    BuiltAssets built;
    built.fixedColours = parseFixedColours(readSource(assetsDir, kPaletteSource),
                                           sourceName(assetsDir, kPaletteSource));
    built.titleFont = compileFont(readSource(assetsDir, kTitleFontSource),
                                  sourceName(assetsDir, kTitleFontSource));
    built.bodyFont =
        compileFont(readSource(assetsDir, kBodyFontSource), sourceName(assetsDir, kBodyFontSource));
    built.files.push_back({"1.zkn", serializeFontFile(built.titleFont)});
    built.files.push_back({"2.zkn", serializeFontFile(built.bodyFont)});

    for (const PictureSource& source : kPictures) {
        const PictureRecipe recipe = parsePictureRecipe(readSource(assetsDir, source.recipe),
                                                        sourceName(assetsDir, source.recipe));
        Picture picture = paintPicture(recipe, built.fixedColours);
        // Encoding has to come before the std::move below, which gives the pixels away to
        // built.pictures.
        built.files.push_back({source.file, encodeGif(picture)});
        built.pictures.emplace_back(source.file, std::move(picture));
    }

    const SpriteLegend legend = parseSpriteLegend(readSource(assetsDir, kSpriteLegend),
                                                  sourceName(assetsDir, kSpriteLegend));
    std::vector<SpriteSource> drawings;
    // The drawings are gathered first and compiled in a single call, in the order of
    // kSpriteSources, each with its path.
    for (const char* name : kSpriteSources)
        drawings.push_back({sourceName(assetsDir, name), readSource(assetsDir, name)});
    built.sprites = compileSprites(legend, drawings);
    built.files.push_back({"zarkon.dat", encodeSpritePack(built.sprites)});

    for (const auto& [name, picture] : built.pictures) {
        if (name != kIconSky) continue;
        // Icons go into their own list, not into built.files, so writing built.files alone leaves
        // them out.
        for (const int size : kIconSizes)
            built.icons.push_back(
                {"icon-" + std::to_string(size) + ".png",
                 encodeIconPng(paintIcon(picture, built.sprites, built.fixedColours, size))});
    }
    return built;
}

// Stops at the first failure: files already renamed stay new and the later ones stay old, so each
// file is whole but the set can be mixed.
void writeGameFiles(const std::vector<GameFile>& files, const std::filesystem::path& gameDir) {
    std::error_code ec;
    std::filesystem::create_directories(gameDir, ec);
    if (ec) failAt(gameDir.string(), 0, "cannot be made: " + ec.message());
    for (const GameFile& file : files) {
        const std::filesystem::path target = gameDir / file.name;
        std::filesystem::path temporary = target;
        // Appends to the name itself, giving "3.zkn.tmp" beside "3.zkn". Staying in the same
        // directory lets the rename work without crossing file systems.
        temporary += ".tmp";
        {
            // A failed open is not tested here: it sets the stream's error state, which lasts
            // until the one test after close.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.bytes.data()),
                      static_cast<std::streamsize>(file.bytes.size()));
            // Closing flushes the buffer, so an error such as a full disk shows up before the
            // test. It also frees the file for the remove and the rename, which Windows can refuse
            // while it is open.
            out.close();
            if (!out) {
                std::filesystem::remove(temporary, ec);
                failAt(target.string(), 0, "cannot be written");
            }
        }
        // Replaces an existing target, so rebuilding over an earlier build needs no delete first.
        std::filesystem::rename(temporary, target, ec);
        if (ec) {
            std::filesystem::remove(temporary, ec);
            failAt(target.string(), 0, "cannot be written: " + ec.message());
        }
    }
}

}  // namespace zarkon

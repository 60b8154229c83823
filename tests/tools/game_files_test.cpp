/*
 * Checks the asset builder end to end: the set of files it makes, their bytes, how they are
 * written to disk and how mistakes in the sources are reported. Most tests read the one build
 * cached by builtAssets(), so they must treat it as read-only; the repeat-build and missing-source
 * tests run buildAssets themselves. The pictures are decoded from their finished file bytes by two
 * separate readers, giflib and the game's own loader, and compared with the raster and colours the
 * builder kept in memory. The recipe test needs no assets and works on short source strings.
 */
#include "tools/asset_builder/game_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "built_assets.h"
#include "gfx/gif_loader.h"
#include "giflib_reader.h"
#include "tests/support/scratch_directory.h"
#include "tools/asset_builder/asset_error.h"
#include "tools/asset_builder/picture_recipe.h"
#include "tools/asset_builder/space_painter.h"

namespace zarkon {
namespace {

using testing::builtAssets;

// Returns a copy of the bytes. An unknown name records a failure without stopping the caller,
// which then carries on with an empty vector.
std::vector<std::uint8_t> fileOf(const BuiltAssets& built, const std::string& name) {
    for (const GameFile& f : built.files) {
        if (f.name == name) return f.bytes;
    }
    ADD_FAILURE() << name << " was not built";
    return {};
}

TEST(GameFiles, BuildsTheElevenFilesOfTheGameDirectory) {
    std::vector<std::string> names;
    for (const GameFile& f : builtAssets().files) names.push_back(f.name);
    // The comparison covers order as well as names, so a reordered build fails too.
    EXPECT_EQ(names, (std::vector<std::string>{"1.zkn", "2.zkn", "3.zkn", "4.zkn", "5.zkn", "6.zkn",
                                               "7.zkn", "8.zkn", "9.zkn", "10.zkn", "zarkon.dat"}));
    EXPECT_EQ(fileOf(builtAssets(), "zarkon.dat").size(), 11212u);
}

TEST(GameFiles, TheSameSourcesGiveTheSameBytes) {
    const BuiltAssets again = buildAssets(std::filesystem::path(ZARKON_SOURCE_DIR) / "assets");
    // This has to be fatal, because the loop indexes both lists with the same i.
    ASSERT_EQ(again.files.size(), builtAssets().files.size());
    for (std::size_t i = 0; i < again.files.size(); ++i) {
        EXPECT_TRUE(again.files[i].bytes == builtAssets().files[i].bytes) << again.files[i].name;
    }
}

// Compares the files on disk with a build made now from the sources, so a game directory left over
// from older assets fails here.
TEST(GameFiles, TheBuildsGameDirectoryHoldsTheseBytes) {
    for (const GameFile& f : builtAssets().files) {
        std::ifstream in(std::filesystem::path(ZARKON_GAME_DIR) / f.name, std::ios::binary);
        ASSERT_TRUE(in) << f.name << " is missing from " << ZARKON_GAME_DIR;
        // Stream buffer iterators take every byte as it is, whitespace included; together with
        // binary mode this keeps the comparison exact.
        const std::vector<std::uint8_t> onDisk{std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>()};
        EXPECT_TRUE(onDisk == f.bytes) << f.name;
    }
}

TEST(GameFiles, WritesEachFileWholeAndLeavesNoTemporaries) {
    const testing::ScratchDirectory dir{"assets-write"};
    // Nothing here creates "game" beforehand, and the empty b.dat checks that a file without bytes
    // still appears.
    writeGameFiles({{"a.dat", {1, 2, 3}}, {"b.dat", {}}}, dir / "game");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "game"))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order. The full list is compared, so any leftover file
    // shows up as an extra name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.dat", "b.dat"}));
    EXPECT_EQ(std::filesystem::file_size(dir / "game" / "a.dat"), 3u);
}

TEST(GameFiles, AMissingSourceIsNamed) {
    const testing::ScratchDirectory dir{"assets-missing"};
    try {
        buildAssets(dir.path());
        ADD_FAILURE() << "built from an empty directory";
    } catch (const AssetError& e) {
        // The message must name the missing source; an exception of another type is not caught
        // here and fails the test.
        EXPECT_NE(std::string(e.what()).find("palette.txt"), std::string::npos) << e.what();
    }
}

TEST(Pictures, GiflibDecodesEachToTheBuildersRasterAndTable) {
    for (const auto& [name, picture] : builtAssets().pictures) {
        const testing::GiflibImage image = testing::decodeWithGiflib(fileOf(builtAssets(), name));
        ASSERT_TRUE(image.ok) << name;
        EXPECT_EQ(image.width, 320) << name;
        EXPECT_EQ(image.height, 200) << name;
        EXPECT_EQ(image.colourCount, 256) << name;
        EXPECT_EQ(image.extensionBlocks, 0) << name;
        EXPECT_FALSE(image.interlaced) << name;
        EXPECT_FALSE(image.localTable) << name;
        EXPECT_TRUE(image.pixels == picture.pixels) << name;
        // giflib gives the full 8-bit colours, so no scaling is applied, unlike in the test of the
        // game's loader.
        EXPECT_TRUE(std::equal(image.colours.begin(), image.colours.end(), picture.colours.begin()))
            << name;
    }
}

TEST(Pictures, TheGamesLoaderDecodesEachToTheBuildersRasterAndPalette) {
    for (const auto& [name, picture] : builtAssets().pictures) {
        ScreenBuffer pixels{};
        Palette palette{};
        std::int16_t width = 0, height = 0;
        ASSERT_EQ(loadGif(fileOf(builtAssets(), name), &pixels, &palette, &width, &height), 1)
            << name;
        EXPECT_EQ(width, 320);
        EXPECT_EQ(height, 200);
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), picture.pixels.begin())) << name;
        for (int i = 0; i < 256; ++i) {
            // The loader's palette holds three 6-bit values per entry, so the two low bits of each
            // 8-bit channel are dropped: 255 becomes 63 and 130 becomes 32.
            ASSERT_EQ(palette[3 * i], picture.colours[i].r >> 2) << name << " entry " << i;
            ASSERT_EQ(palette[3 * i + 1], picture.colours[i].g >> 2) << name << " entry " << i;
            ASSERT_EQ(palette[3 * i + 2], picture.colours[i].b >> 2) << name << " entry " << i;
        }
    }
}

TEST(Pictures, ShareTheFixedColoursAndPaintOnlyWithTheirOwn) {
    const FixedColours& fixed = builtAssets().fixedColours;
    for (const auto& [name, picture] : builtAssets().pictures) {
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(picture.colours[i], fixed.colour[i]) << name << " colour " << i;
        // Indices 0 to 63 hold the colours common to all pictures, so a picture's own pixels must
        // start at 64.
        for (const std::uint8_t p : picture.pixels) ASSERT_GE(p, 64) << name;
    }
    // Six different level backgrounds besides the menu picture.
    for (std::size_t a = 0; a < builtAssets().pictures.size(); ++a) {
        // Starting at a + 1 compares each pair once and never a picture with itself; seven
        // pictures give 21 pairs. Only pixels count, so two pictures differing just in their
        // colour tables would fail.
        for (std::size_t b = a + 1; b < builtAssets().pictures.size(); ++b) {
            EXPECT_FALSE(builtAssets().pictures[a].second.pixels ==
                         builtAssets().pictures[b].second.pixels);
        }
    }
}

TEST(PictureRecipe, NamesTheLineOfEachMistake) {
    struct Case {
        std::string source;
        std::string message;
    };
    // Lines count from 1 and the seed line is included, so a bad step right after it is reported
    // as r.txt:2. The recipe without a seed is matched by its text alone.
    const Case cases[] = {
        {"seed 1\nsky top=000000\nnebulae colour=ffffff\n", "r.txt:3: unknown step \"nebulae\""},
        {"seed 1\nplanet x=1 y=2 radius=3\n", "r.txt:2: planet has no setting \"radius\""},
        {"seed 1\nstars count=many\n", "r.txt:2: stars: count=many is not a number"},
        {"seed 1\nsky top=fff\n", "r.txt:2: sky: top=fff is not a colour rrggbb"},
        {"seed 1\nplanet x=1 y=2\n", "r.txt:2: planet: needs r="},
        {"seed 1\nsky top=000000 top=111111\n", "r.txt:2: \"top\" is given twice"},
        {"sky top=000000\n", "a recipe needs a seed"},
    };
    FixedColours fixed;
    for (const Case& c : cases) {
        try {
            // Settings are read when their step is painted.
            paintPicture(parsePictureRecipe(c.source, "r.txt"), fixed);
            // Reached only when neither parsing nor painting threw; the failure is not fatal, so
            // the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.source;
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace zarkon

/*
 * Feeds loadSpritePack made-up packs in which each word holds its own number, so that a pixel's
 * value tells which word of the file it was read from. The tests cover the layout of the images,
 * the unused high bytes, data that is too long or too short, and the wording of the errors. Most
 * pass the bytes directly; the last group goes through a GameDirectory on a scratch directory,
 * where the message also names the directory.
 */
#include "session/sprite_pack.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <unistd.h>

#include "platform/game_files/game_directory.h"

namespace zarkon {
namespace {

// A file in which every word holds its own index, counted in words from 0;
// `high` replaces the high bytes when given.
std::vector<std::uint8_t> indexFile(std::size_t bytes = kSpritePackFileBytes, int high = -1) {
    std::vector<std::uint8_t> file(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::size_t word = i / 2;
        // Low byte first: word 648 is 0x0288, so bytes 1296 and 1297 are 0x88 and 0x02.
        file[i] =
            static_cast<std::uint8_t>(i % 2 == 0 ? word & 0xFF : (high < 0 ? word >> 8 : high));
    }
    return file;
}

bool samePack(const SpritePack& a, const SpritePack& b) {
    // Comparing raw bytes is right only if the struct has no padding, whose content could differ
    // between equal packs. This stops the build if a new member brings some in.
    static_assert(std::has_unique_object_representations_v<SpritePack>);
    return std::memcmp(&a, &b, sizeof(SpritePack)) == 0;
}

struct PixelCase {
    const char* image;
    std::function<const std::uint8_t*(const SpritePack&)> pixels;
    std::size_t pixel;
    std::size_t word;  // where that pixel lies in the file, in words
};

// Images of one section are stored in turns, a pixel from each. Eight ships share the first, so
// pixel 80 of ship 7 is word 80 * 8 + 7 = 647. The rocks and bursts from word 648 go in turns of
// twelve: pixel 195 of rock burst 3 is 648 + 195 * 12 + 11 = 2999. The section at 3121 has turns
// of six, while shield flash, battery and star each lie in one piece.
TEST(SpritePackTest, EachPixelComesFromItsWordInTheInterleavedSections) {
    SpritePack pack;
    std::string error;
    ASSERT_TRUE(loadSpritePack(indexFile(), pack, error)) << error;

    const std::vector<PixelCase> cases = {
        {"ship 0", [](auto& p) { return p.shipImages[0].data(); }, 0, 0},
        {"ship 7", [](auto& p) { return p.shipImages[7].data(); }, 0, 7},
        {"ship 0", [](auto& p) { return p.shipImages[0].data(); }, 1, 8},
        {"ship 7", [](auto& p) { return p.shipImages[7].data(); }, 80, 647},
        {"big rock 0", [](auto& p) { return p.bigRockImages[0].data(); }, 0, 648},
        {"small rock 0", [](auto& p) { return p.smallRockImages[0].data(); }, 0, 649},
        {"big rock 1", [](auto& p) { return p.bigRockImages[1].data(); }, 0, 650},
        {"small rock 2", [](auto& p) { return p.smallRockImages[2].data(); }, 0, 653},
        {"stray rock", [](auto& p) { return p.strayRockImage.data(); }, 0, 654},
        {"empty slot", [](auto& p) { return p.emptySlotImage.data(); }, 0, 655},
        {"rock burst 0", [](auto& p) { return p.rockBurstImages[0].data(); }, 0, 656},
        {"rock burst 3", [](auto& p) { return p.rockBurstImages[3].data(); }, 195, 2999},
        {"big rock 0", [](auto& p) { return p.bigRockImages[0].data(); }, 1, 660},
        {"shield flash", [](auto& p) { return p.shieldFlashImage.data(); }, 0, 3000},
        {"shield flash", [](auto& p) { return p.shieldFlashImage.data(); }, 120, 3120},
        {"big rock burst 0", [](auto& p) { return p.bigRockBurstImages[0].data(); }, 0, 3121},
        {"ship explosion 0", [](auto& p) { return p.shipExplosionImages[0].data(); }, 0, 3124},
        {"ship explosion 2", [](auto& p) { return p.shipExplosionImages[2].data(); }, 399, 5520},
        {"battery", [](auto& p) { return p.batteryImage.data(); }, 0, 5521},
        {"battery", [](auto& p) { return p.batteryImage.data(); }, 59, 5580},
        {"star", [](auto& p) { return p.starImage.data(); }, 0, 5581},
        {"star", [](auto& p) { return p.starImage.data(); }, 24, 5605},
    };
    for (const auto& c : cases) {
        // A pixel keeps just the low byte of its word, so word 647 is expected as 135. Words 256
        // apart look alike here.
        EXPECT_EQ(c.pixels(pack)[c.pixel], c.word & 0xFF)
            << c.image << " pixel " << c.pixel << " (word " << c.word << ")";
    }
}

TEST(SpritePackTest, HighBytesAreIgnored) {
    SpritePack plain, noisy;
    std::string error;
    ASSERT_TRUE(loadSpritePack(indexFile(kSpritePackFileBytes, 0), plain, error));
    ASSERT_TRUE(loadSpritePack(indexFile(kSpritePackFileBytes, 0xA5), noisy, error));
    EXPECT_TRUE(samePack(plain, noisy));
    // Pixel 1 of ship 0 is word 8. This guards against two packs that are equal only because both
    // loaded wrongly.
    EXPECT_EQ(noisy.shipImages[0][1], 8);
}

TEST(SpritePackTest, BytesAfterThePackAreIgnored) {
    SpritePack exact, longer;
    std::string error;
    ASSERT_TRUE(loadSpritePack(indexFile(), exact, error));
    ASSERT_TRUE(loadSpritePack(indexFile(kSpritePackFileBytes + 300), longer, error));
    EXPECT_TRUE(samePack(exact, longer));
}

class ShortSpritePackTest : public ::testing::TestWithParam<std::size_t> {};

// A refused load must leave the caller's pack alone. The 42 marks it: clearing the pack would make
// that pixel 0, and a full load would make it 208, the low byte of word 5584.
TEST_P(ShortSpritePackTest, IsRefusedWithTheSizeFoundAndTheOldPackKept) {
    const std::size_t size = GetParam();
    SpritePack pack;
    pack.starImage[3] = 42;
    const SpritePack before = pack;
    std::string error;
    EXPECT_FALSE(loadSpritePack(indexFile(size), pack, error));
    // 11212 bytes are the 5606 words up to the last star pixel, two bytes each.
    EXPECT_EQ(error, "zarkon.dat: expected 11212 bytes, found " + std::to_string(size));
    EXPECT_TRUE(samePack(pack, before));
}

// From an empty file to one that lacks a single byte, which cuts the last word in half.
INSTANTIATE_TEST_SUITE_P(Sizes, ShortSpritePackTest, ::testing::Values(0, 1, 5000, 11211));

class SpritePackFileTest : public ::testing::Test {
protected:
    testing::ScratchDirectory scratch_{"sprites"};
    // Takes its path from scratch_, so it must stay declared after it.
    std::filesystem::path dir_ = scratch_.path();
};

TEST_F(SpritePackFileTest, ReadsZarkonDatFromTheGameDirectory) {
    GameDirectory files{dir_};
    ASSERT_TRUE(files.writeFile("zarkon.dat", indexFile()));
    SpritePack fromFile, fromBytes;
    std::string error;
    ASSERT_TRUE(loadSpritePack(files, fromFile, error)) << error;
    ASSERT_TRUE(loadSpritePack(indexFile(), fromBytes, error));
    // Reading through the directory gives the same pack as handing over the bytes.
    EXPECT_TRUE(samePack(fromFile, fromBytes));
}

TEST_F(SpritePackFileTest, MissingFileIsNamedInTheMessage) {
    GameDirectory files{dir_};
    SpritePack pack;
    std::string error;
    EXPECT_FALSE(loadSpritePack(files, pack, error));
    // A missing file counts as 0 bytes, and the word "(missing)" tells it from an empty one.
    EXPECT_EQ(error, "zarkon.dat: expected 11212 bytes, found 0 (missing) in " + dir_.string());
}

TEST_F(SpritePackFileTest, ShortFileOnDiskGivesItsSize) {
    GameDirectory files{dir_};
    ASSERT_TRUE(files.writeFile("zarkon.dat", indexFile(5000)));
    SpritePack pack;
    std::string error;
    EXPECT_FALSE(loadSpritePack(files, pack, error));
    EXPECT_EQ(error, "zarkon.dat: expected 11212 bytes, found 5000 in " + dir_.string());
    // A short copy of the player's own is named where it is, not in the data root.
    const auto data = dir_ / "data";
    std::filesystem::create_directories(data);
    // The new data directory holds no zarkon.dat, so the short file is found in dir_, and that is
    // the path the message must give.
    GameDirectory split(data, dir_);
    EXPECT_FALSE(loadSpritePack(split, pack, error));
    EXPECT_EQ(error, "zarkon.dat: expected 11212 bytes, found 5000 in " + dir_.string());
}

}  // namespace
}  // namespace zarkon

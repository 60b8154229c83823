#include "session/sprite_pack.h"

#include <vector>

#include "platform/game_files/game_directory.h"

namespace zarkon {

namespace {

constexpr std::string_view kSpritePackName = "zarkon.dat";
constexpr std::size_t kWordBytes = 2;

// One section of the file: images of one size whose words are interleaved,
// pixel i of every image in turn before pixel i + 1.
struct Section {
    std::size_t fileOffset;
    std::size_t pixelsPerImage;
    std::vector<std::uint8_t*> images;  // in the order their words come
};

std::vector<Section> sectionsOf(SpritePack& p) {
    return {
        // A: the eight ship headings.
        {0,
         81,
         {p.shipImages[0].data(), p.shipImages[1].data(), p.shipImages[2].data(),
          p.shipImages[3].data(), p.shipImages[4].data(), p.shipImages[5].data(),
          p.shipImages[6].data(), p.shipImages[7].data()}},
        // B: the twelve 14x14 images, big and small rocks taking turns.
        {1296,
         196,
         {p.bigRockImages[0].data(), p.smallRockImages[0].data(), p.bigRockImages[1].data(),
          p.smallRockImages[1].data(), p.bigRockImages[2].data(), p.smallRockImages[2].data(),
          p.strayRockImage.data(), p.emptySlotImage.data(), p.rockBurstImages[0].data(),
          p.rockBurstImages[1].data(), p.rockBurstImages[2].data(), p.rockBurstImages[3].data()}},
        // C: the shield flash.
        {6000, 121, {p.shieldFlashImage.data()}},
        // D: the six 20x20 images.
        {6242,
         400,
         {p.bigRockBurstImages[0].data(), p.bigRockBurstImages[1].data(),
          p.bigRockBurstImages[2].data(), p.shipExplosionImages[0].data(),
          p.shipExplosionImages[1].data(), p.shipExplosionImages[2].data()}},
        // E: the battery.
        {11042, 60, {p.batteryImage.data()}},
        // F: the Star of Destruction.
        {11162, 25, {p.starImage.data()}},
    };
}

std::string sizeError(std::size_t found, bool missing) {
    std::string text = std::string(kSpritePackName) + ": expected " +
                       std::to_string(kSpritePackFileBytes) + " bytes, found " +
                       std::to_string(found);
    if (missing) text += " (missing)";
    return text;
}

}  // namespace

bool loadSpritePack(std::span<const std::uint8_t> file, SpritePack& pack, std::string& error) {
    if (file.size() < kSpritePackFileBytes) {
        error = sizeError(file.size(), false);
        return false;
    }
    // Read into a fresh pack so that a refused file leaves the old one whole.
    SpritePack loaded;
    for (const Section& section : sectionsOf(loaded)) {
        const std::size_t count = section.images.size();
        for (std::size_t i = 0; i < section.pixelsPerImage; ++i) {
            for (std::size_t j = 0; j < count; ++j) {
                // Only the low byte of each word is a palette index.
                section.images[j][i] = file[section.fileOffset + kWordBytes * (i * count + j)];
            }
        }
    }
    pack = loaded;
    return true;
}

bool loadSpritePack(const GameDirectory& files, SpritePack& pack, std::string& error) {
    const auto bytes = files.readFile(kSpritePackName, kSpritePackFileLimit);
    // Each message names the directory the file was found in (or looked for).
    if (bytes.unusable()) {
        error = std::string(kSpritePackName) + " " + bytes.reason + " in " +
                bytes.path.parent_path().string();
        return false;
    }
    if (!bytes) {
        error = sizeError(0, true) + " in " + files.dataRoot().string();
        return false;
    }
    if (!loadSpritePack(*bytes, pack, error)) {
        error += " in " + bytes.path.parent_path().string();
        return false;
    }
    return true;
}

}  // namespace zarkon

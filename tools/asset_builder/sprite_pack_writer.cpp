#include "tools/asset_builder/sprite_pack_writer.h"

#include <span>
#include <stdexcept>

namespace zarkon {
namespace {

// One section of the file: its images, all of one size, written pixel by
// pixel across the images (a single image is simply written in order).
struct Section {
    std::vector<std::span<const std::uint8_t>> images;
};

std::vector<Section> sectionsOf(const SpritePack& p) {
    return {
        // A: the eight ship headings.
        {{p.shipImages[0], p.shipImages[1], p.shipImages[2], p.shipImages[3], p.shipImages[4],
          p.shipImages[5], p.shipImages[6], p.shipImages[7]}},
        // B: the twelve 14x14 images, each big rock next to the small rock it splits into.
        {{p.bigRockImages[0], p.smallRockImages[0], p.bigRockImages[1], p.smallRockImages[1],
          p.bigRockImages[2], p.smallRockImages[2], p.strayRockImage, p.emptySlotImage,
          p.rockBurstImages[0], p.rockBurstImages[1], p.rockBurstImages[2], p.rockBurstImages[3]}},
        // C: the shield flash.
        {{p.shieldFlashImage}},
        // D: the big-rock bursts, then the ship explosion frames.
        {{p.bigRockBurstImages[0], p.bigRockBurstImages[1], p.bigRockBurstImages[2],
          p.shipExplosionImages[0], p.shipExplosionImages[1], p.shipExplosionImages[2]}},
        // E, F: the battery and the Star of Destruction.
        {{p.batteryImage}},
        {{p.starImage}},
    };
}

}  // namespace

std::vector<std::uint8_t> encodeSpritePack(const SpritePack& pack) {
    std::vector<std::uint8_t> out;
    out.reserve(kSpritePackFileBytes);
    for (const Section& section : sectionsOf(pack)) {
        const std::size_t pixels = section.images.front().size();
        for (std::size_t i = 0; i < pixels; ++i) {
            for (const auto& image : section.images) {
                out.push_back(image[i]);
                out.push_back(0);
            }
        }
    }
    if (out.size() != kSpritePackFileBytes) {
        throw std::logic_error("the sprite pack came out at " + std::to_string(out.size()) +
                               " bytes");
    }
    return out;
}

}  // namespace zarkon

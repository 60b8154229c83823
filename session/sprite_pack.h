// The 32 fixed-size sprites of zarkon.dat. The file keeps one 16-bit word per
// pixel (only the low byte counts) in six sections, several of them
// interleaved across images.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "gfx/screen_buffer.h"

namespace zarkon {

class GameDirectory;

inline constexpr std::size_t kSpritePackFileBytes = 11212;
// The largest zarkon.dat read; only its first 11212 bytes are sprites.
inline constexpr std::size_t kSpritePackFileLimit = 64 * 1024;

struct SpritePack {
    std::array<std::array<std::uint8_t, 81>, 8> shipImages{};            // 9x9, entry = heading
    std::array<std::array<std::uint8_t, 196>, 3> bigRockImages{};        // 14x14, states 1..3
    std::array<std::array<std::uint8_t, 196>, 3> smallRockImages{};      // 14x14, states 4..6
    std::array<std::uint8_t, 196> strayRockImage{};                      // 14x14, state 7
    std::array<std::uint8_t, 196> emptySlotImage{};                      // 14x14, state 9
    std::array<std::array<std::uint8_t, 196>, 4> rockBurstImages{};      // 14x14, states 4..7
    std::array<std::uint8_t, 121> shieldFlashImage{};                    // 11x11
    std::array<std::array<std::uint8_t, 400>, 3> bigRockBurstImages{};   // 20x20
    std::array<std::array<std::uint8_t, 400>, 3> shipExplosionImages{};  // 20x20
    std::array<std::uint8_t, 60> batteryImage{};                         // 10 wide, 6 high
    std::array<std::uint8_t, 25> starImage{};                            // 5x5
};

// Fills the pack from the file's bytes. A file shorter than 11212 bytes is
// refused: the result is false and `error` names the file and the size found
// (or, for the game directory, why the file could not be read).
bool loadSpritePack(std::span<const std::uint8_t> file, SpritePack& pack, std::string& error);
bool loadSpritePack(const GameDirectory& files, SpritePack& pack, std::string& error);

}  // namespace zarkon

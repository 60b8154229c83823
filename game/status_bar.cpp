#include "game/status_bar.h"

#include <cstdio>

#include "session/screen_texts.h"

namespace zarkon {

namespace {

constexpr std::int16_t kLaserBarColour = 59;
constexpr std::int16_t kShieldBarColour = 1;
constexpr std::int16_t kBarTop = 194;
constexpr std::int16_t kLaserBarLeft = 90;
constexpr std::int16_t kShieldBarLeft = 215;

// A bar includes both end columns: length 0 is one pixel, 100 is 101.
void drawBar(GameContext& game, std::int16_t left, std::int16_t length, std::int16_t colour) {
    const auto right = static_cast<std::int16_t>(left + length);
    for (std::int16_t row = kBarTop; row <= kBarTop + 1; ++row)
        FrameBufferKit::drawLine(left, row, right, row, colour, game.machine.drawBuffer);
}

}  // namespace

void drawScore(GameContext& game) {
    char text[16];
    std::snprintf(text, sizeof text, "%07ld", static_cast<long>(game.world.score));
    drawAtItsPlace(game.machine.text, screen_text::kScore, text);
}

void awardExtraShip(World& world) {
    // Points beyond 50,000 are not carried over to the next ship.
    if (world.extraShipCounter >= kPointsPerExtraShip) {
        ++world.spareShips;
        world.extraShipCounter = 0;
    }
}

void drawLaserBar(GameContext& game) {
    const float energy = game.world.laserEnergy;
    if (energy < 1.0f) return;
    // In single precision, as the energies are: in double, 145 / 250 * 100
    // comes out a hair below 58 and the bar one column short.
    drawBar(game, kLaserBarLeft, static_cast<std::int16_t>(energy / 250.0f * 100.0f),
            kLaserBarColour);
}

void drawShieldBar(GameContext& game) {
    drawBar(game, kShieldBarLeft, static_cast<std::int16_t>(game.world.shield / 40.0f * 100.0f),
            kShieldBarColour);
}

void drawSpareShips(GameContext& game) {
    const Sprite icon = game.machine.sprites.shipImages[0].data();
    for (int i = 0; i < game.world.spareShips; ++i) {
        const int x = 2 + 10 * i;
        // Only whole icons: one past the right edge would wrap onto the next
        // rows and off the bottom of the screen. From the 32nd spare ship on
        // the count goes on but no more icons fit.
        if (x + 8 > kScreenWidth - 1) break;
        game.machine.kit.blitMasked(static_cast<std::int16_t>(x), 191, 9, 9, icon);
    }
}

}  // namespace zarkon

/*
 * Plays a game as two nested loops: the outer one sets up a level while gameRunning holds, the
 * inner one runs frames while rocksLeft is at least 1. A frame starts from a copy of the
 * background in drawBuffer, adds the score, bars, rocks, ship, bolts and pickups, then flips and
 * waits. Ending a game takes both gameRunning false and rocksLeft 0, since each loop tests only
 * one of them. World and Machine carry all state between steps, and the text font and colour set
 * by one step stay in force for later ones.
 */
#include "game/level_flow.h"

#include <array>
#include <cstdio>

#include "game/lasers.h"
#include "game/pickups.h"
#include "game/rocks.h"
#include "game/ship.h"
#include "game/status_bar.h"
#include "gfx/gif_loader.h"
#include "input/key_codes.h"
#include "session/screen_texts.h"

namespace zarkon {

namespace {

// Backgrounds by p = randomBelow(21): the first p of each row, then its file.
struct Background {
    std::int16_t firstP;
    const char* file;
};
// Rows must stay in rising order of firstP, as the last match wins. For p 0 to 20 the first
// picture has four chances, the next five three each, and the last two.
constexpr std::array<Background, 7> kBackgrounds = {{
    {0, "4.zkn"},
    {4, "5.zkn"},
    {7, "6.zkn"},
    {10, "7.zkn"},
    {13, "8.zkn"},
    {16, "9.zkn"},
    {19, "10.zkn"},
}};

// Rock kind of a level by k = randomBelow(10).
std::int16_t rockKindFor(std::int16_t k) {
    // Four chances in ten for kind 1, three each for 2 and 3. The result serves both as rock state
    // and, less one, as index into bigRockImages.
    if (k <= 3) return 1;
    if (k <= 6) return 2;
    return 3;
}

void showWholeBackground(Machine& machine) {
    machine.kit.blit(0, 0, kScreenWidth, kScreenHeight, machine.backgroundBuffer.data());
    machine.kit.flipToScreen();
}

}  // namespace

const char* backgroundPictureFor(std::int16_t p) {
    // With p = 8 the rows 0, 4 and 7 match in turn, so "6.zkn" is returned.
    const char* file = kBackgrounds[0].file;
    for (const Background& row : kBackgrounds)
        if (p >= row.firstP) file = row.file;
    return file;
}

// Level 1 gives 8 and level 24 is the first to reach 20. laserHit relies on the cap: each big rock
// may split once, taking another slot.
std::int16_t rockCountFor(std::int16_t level) {
    const auto count = static_cast<std::int16_t>(level / 2 + 8);
    return count > 20 ? std::int16_t{20} : count;
}

// Starts from savedFrameDelay each time, so the cuts don't add up. With 55 saved and speedUpStep
// 0, the level gets 54 and the next 53; from step 15 on it stays at 40. Once the step reaches the
// saved delay, the result is 0 and the step stands still.
void setLevelFrameDelay(World& world, ProgramState& program) {
    program.frameDelay = program.savedFrameDelay;
    if (world.speedUpStep >= program.frameDelay) {
        program.frameDelay = 0.0f;
    } else {
        ++world.speedUpStep;
        if (world.speedUpStep == 16) world.speedUpStep = 15;
        program.frameDelay -= world.speedUpStep;
    }
    world.levelFrameDelay = program.frameDelay;
}

// Values below 1 take the zero branch, which also covers negative ones: converting those to
// unsigned is undefined in C++.
unsigned wholeMilliseconds(float milliseconds) {
    return milliseconds >= 1.0f ? static_cast<unsigned>(milliseconds) : 0u;
}

GamePlay::GamePlay(World& world, Machine& machine)
    : pcRandom_(machine.pc), game_{world, machine, pcRandom_} {}

GamePlay::GamePlay(World& world, Machine& machine, RandomSource& random)
    : pcRandom_(machine.pc), game_{world, machine, random} {}

void GamePlay::runGame() {
    while (game_.machine.program.gameRunning) {
        setUpLevel();
        while (game_.world.rocksLeft >= 1) runFrame();
    }
}

void GamePlay::setUpLevel() {
    World& world = game_.world;
    Machine& machine = game_.machine;
    RandomSource& random = game_.random;
    const SpritePack& sprites = machine.sprites;
    Ship& ship = world.ship;

    world.shield += 5.0f;
    if (world.shield > kMaxShield) world.shield = kMaxShield;
    // The picture and masterPalette are replaced between the two fades, so the change isn't seen.
    machine.fader.fadeOut();
    ++world.level;
    world.rocksLeft = 5;  // so that the level runs at least one frame
    ship.x = kShipStartX;
    ship.y = kShipStartY;
    ship.speed = 0;

    LaserTable& lasers = world.lasers;
    for (int j = 0; j < kLaserSlots; ++j) {
        lasers.direction[j] = kFreeSlot;
        lasers.limitY[j] = lasers.y[j] = lasers.limitX[j] = lasers.x[j] = 0;
    }

    loadGif(machine.files(), backgroundPictureFor(randomBelow(random, 21)),
            &machine.backgroundBuffer, &machine.masterPalette);
    showWholeBackground(machine);
    machine.fader.fadeIn(machine.masterPalette);

    machine.text.loadFont(machine.files(), "1.zkn");
    machine.text.setTextColour(screen_text::kLevelStart.colour);
    char levelText[24];
    std::snprintf(levelText, sizeof levelText, "Level  %d", world.level);
    drawAtItsPlace(machine.text, screen_text::kLevelStart, levelText);

    setLevelFrameDelay(world, machine.program);
    world.rockCount = rockCountFor(world.level);

    RockTable& rocks = world.rocks;
    // Every slot is cleared, not just the first rockCount, because splits and stray rocks use
    // later ones. A false slotHasHeldRock tells updateStrayRockTimer to give the slot a starting
    // place.
    for (int i = 0; i < kRockSlots; ++i) {
        rocks.x[i] = rocks.y[i] = rocks.dx[i] = rocks.dy[i] = 0;
        freeRockSlot(world, sprites, i);
        world.slotHasHeldRock[i] = false;
    }
    // Drawn once, so all big rocks of a level share one kind.
    const std::int16_t kind = rockKindFor(randomBelow(random, 10));
    for (int i = 0; i < world.rockCount; ++i) {
        placeNewRock(world, random, i);
        rocks.state[i] = kind;
        rocks.image[i] = sprites.bigRockImages[kind - 1].data();
        world.slotHasHeldRock[i] = true;
    }

    drawAtItsPlace(machine.text, screen_text::kGetReady);
    machine.kit.flipToScreen();
    for (int i = 0; i < 4; ++i) machine.speaker.playGetReadySound();

    Pc& pc = machine.pc;
    world.star.active = false;
    // The timers start after the fades and sounds because timerFires wants the exact second, not a
    // later one. An interval of 300 keeps the Star away for long up to level 3, and the stray rock
    // on level 1; neither draws a random number then.
    world.starTimer.start = pc.time();
    world.starTimer.interval = world.level > 3 ? randomBelow(random, 40) : std::int16_t{300};
    if (world.starTimer.interval < 15) world.starTimer.interval = 15;
    world.rechargeTimer.start = pc.time();
    world.batteryTimer.start = pc.time();
    world.strayRockTimer.start = pc.time();
    world.strayRockTimer.interval = world.level == 1 ? std::int16_t{300} : randomBelow(random, 45);
    if (world.strayRockTimer.interval < 25) world.strayRockTimer.interval = 25;
    world.battery.active = false;
    world.batteryTimer.interval = randomBelow(random, 40);
    if (world.batteryTimer.interval < 15) world.batteryTimer.interval = 15;
    world.laserEnergy = kMaxLaserEnergy;

    showWholeBackground(machine);
    machine.text.loadFont(machine.files(), "2.zkn");
    machine.text.setTextColour(screen_text::kScore.colour);
}

void GamePlay::readEscape() {
    Pc& pc = game_.machine.pc;
    // Without a waiting key the frame goes on at once instead of reading one.
    if (!pc.kbhit()) return;
    // A whole key: an extended key's scan code is read with it and dropped.
    if (readKeyCode(pc) == kKeyEscape) {
        game_.machine.program.gameRunning = false;
        game_.world.rocksLeft = 0;
    }
}

void GamePlay::runFrame() {
    World& world = game_.world;
    Machine& machine = game_.machine;

    // hitPause shortens frameDelay during a frame, so it is restored here. From 54, two hits leave
    // 36 for the closing wait, and the next frame begins at 54 again.
    machine.program.frameDelay = world.levelFrameDelay;
    countRocksLeft(world, machine.sprites);
    FrameBufferKit::copyScreenBuffer(machine.backgroundBuffer, machine.drawBuffer);
    drawScore(game_);
    awardExtraShip(world);
    drawLaserBar(game_);
    // A Star hit late in one frame is noticed here in the next: shield 9 less 10 is -1. After
    // loseShip the rest of the frame still runs, even when the game is over.
    if (world.shield < 1.0f) {
        loseShip();
    } else {
        drawShieldBar(game_);
    }
    readEscape();
    if (machine.program.inputDevice == 1) machine.joystick.pollJoystick();
    steerShip(game_);
    moveAndDrawRocks(game_);
    drawShip(game_);
    checkRockContact(game_);
    moveShip(world.ship);
    moveBolts(game_);
    updateBattery(game_);
    updateStrayRockTimer(game_);
    rechargeLasers(game_);
    updateStar(game_);
    drawSpareShips(game_);
    machine.kit.flipToScreen();
    machine.pc.delay(wholeMilliseconds(machine.program.frameDelay));
}

void GamePlay::loseShip() {
    World& world = game_.world;
    Machine& machine = game_.machine;
    FrameBufferKit& kit = machine.kit;
    Ship& ship = world.ship;

    // Counted down before the test below, so losing a ship with 0 spare gives -1 and ends the
    // game, while 1 spare still plays on.
    --world.spareShips;
    // The explosion goes over what the frame holds so far: background, score
    // and laser bar, but none of this frame's rocks.
    const unsigned explosionWait = wholeMilliseconds(machine.program.frameDelay + 60.0f);
    // With frameDelay 54 the waits are 114, 114 and 750 ms.
    const std::array<unsigned, 3> waits = {explosionWait, explosionWait, 750};
    for (int frame = 0; frame < 3; ++frame) {
        kit.blitMasked(static_cast<std::int16_t>(ship.x - 5), static_cast<std::int16_t>(ship.y - 5),
                       20, 20, machine.sprites.shipExplosionImages[frame].data());
        kit.flipToScreen();
        machine.pc.delay(waits[frame]);
    }

    machine.fader.fadeOut();
    kit.blit(0, 0, kScreenWidth, kScreenHeight, machine.backgroundBuffer.data());
    kit.flipToScreen();
    machine.fader.fadeIn(machine.masterPalette);

    // Only the ship, shield and laser energy are renewed; rocks, bolts and score stay, so the
    // level continues where it was.
    if (world.spareShips >= 0) {
        machine.text.loadFont(machine.files(), "1.zkn");
        machine.text.setTextColour(screen_text::kGetReady.colour);
        drawAtItsPlace(machine.text, screen_text::kGetReady);
        kit.flipToScreen();
        machine.pc.sleep(1);
        for (int i = 0; i < 3; ++i) machine.speaker.playGetReadySound();
        machine.text.loadFont(machine.files(), "2.zkn");
        machine.text.setTextColour(screen_text::kScore.colour);
        ship.x = kShipStartX;
        ship.y = kShipStartY;
        ship.speed = 0;
        world.shield = kMaxShield;
        world.laserEnergy = kMaxLaserEnergy;
    } else {
        // "Game Over" comes in the score's colour, which is still in force.
        machine.text.loadFont(machine.files(), "1.zkn");
        drawAtItsPlace(machine.text, screen_text::kGameOver);
        kit.flipToScreen();
        machine.pc.sleep(4);
        machine.program.gameRunning = false;
        world.rocksLeft = 0;
    }
}

void runGame(World& world, Machine& machine) {
    GamePlay play(world, machine);
    play.runGame();
}

}  // namespace zarkon

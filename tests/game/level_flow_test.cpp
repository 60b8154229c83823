/*
 * Checks the level tables on their own, then a level's set-up, single frames and at last the whole
 * game loop, all on an emulated PC. Scripted random numbers feed setUpLevel in a fixed order:
 * picture, rock kind, each rock's place and drift, then the timer intervals. The frame tests set
 * up a level first, replace its field by hand, call runFrame and read the outcome from the World,
 * the draw buffer and the clock. That clock is emulated, so the lengths of frames can be compared
 * to the microsecond. The last tests run the real game data, and then the same frame on hosts that
 * wait in different ways.
 */
#include "game/level_flow.h"

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/rocks.h"
#include "tests/game/game_fixture.h"
#include "tests/support/game_data.h"

namespace zarkon {
namespace {

using testing::GameFixture;
using testing::kShipColour;
using testing::kSmallRockColour;
using testing::pushVelocity;
using testing::rFor;

// Make codes as the keyboard sends them. The break code of a key is its make code with bit 0x80
// set, so Escape is released by 0x81.
constexpr std::uint8_t kEscapeMake = 0x01;
constexpr std::uint8_t kF1Make = 0x3B;
constexpr std::uint8_t kAMake = 0x1E;

// The cases fit 8 + level / 2 in whole numbers, capped at 20: level 23 gives 8 + 11 = 19 and level
// 24 gives 8 + 12 = 20, while level 40 would give 28 and stays at 20.
TEST(LevelTables, RockCountGrowsEveryOtherLevelUpToTwenty) {
    const std::vector<std::pair<int, int>> cases = {{1, 8},   {2, 9},   {3, 9},  {4, 10},
                                                    {23, 19}, {24, 20}, {40, 20}};
    for (const auto& [level, count] : cases)
        EXPECT_EQ(rockCountFor(static_cast<std::int16_t>(level)), count) << level;
}

// Each call stands for one more level. The delay is the saved one less the number of levels so
// far, at most 15 and never below zero: 20 falls to 5 at level 15 and stays there, and 3 reaches 0
// at level 3.
TEST(LevelTables, FrameDelayShortensByOneALevelForFifteenLevels) {
    struct Case {
        float saved;
        std::vector<float> perLevel;
    };
    const Case cases[] = {
        {20.0f, {19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 5, 5, 5}},
        {3.0f, {2, 1, 0, 0, 0}},
        {0.0f, {0, 0, 0}},
        {200.0f, {199, 198}},
        {12.5f, {11.5f, 10.5f}},
    };
    for (const Case& c : cases) {
        // A new World for each case, because the step count is kept in it from call to call; a
        // shared one would start the next case already sped up.
        World world;
        ProgramState program;
        program.savedFrameDelay = c.saved;
        std::vector<float> got;
        for (std::size_t level = 0; level < c.perLevel.size(); ++level) {
            program.frameDelay = 123.0f;  // whatever the last level left
            setLevelFrameDelay(world, program);
            EXPECT_EQ(world.levelFrameDelay, program.frameDelay);
            got.push_back(program.frameDelay);
        }
        EXPECT_EQ(got, c.perLevel) << c.saved;
        EXPECT_LE(world.speedUpStep, 15);
    }
}

// The cases are the two ends of each picture's range. The shares are uneven: the first picture has
// four of the 21 numbers (0 to 3), the last has two (19 and 20), and the others have three each.
TEST(LevelTables, BackgroundPictureByTwentyOneWayDraw) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "4.zkn"},  {3, "4.zkn"},  {4, "5.zkn"},   {6, "5.zkn"},  {7, "6.zkn"},
        {9, "6.zkn"},  {10, "7.zkn"}, {12, "7.zkn"},  {13, "8.zkn"}, {15, "8.zkn"},
        {16, "9.zkn"}, {18, "9.zkn"}, {19, "10.zkn"}, {20, "10.zkn"}};
    for (const auto& [p, file] : cases)
        EXPECT_EQ(backgroundPictureFor(static_cast<std::int16_t>(p)), file) << p;
}

TEST(LevelTables, TheClosingWaitIsTruncatedToWholeMilliseconds) {
    EXPECT_EQ(wholeMilliseconds(7.9f), 7u);
    EXPECT_EQ(wholeMilliseconds(0.5f), 0u);
    EXPECT_EQ(wholeMilliseconds(0.0f), 0u);
    EXPECT_EQ(wholeMilliseconds(200.0f), 200u);
}

// Joins a GamePlay to the fixture's own world, machine and scripted numbers, so a test can change
// the world between calls and the next call sees it. It is a member of the derived class because
// those objects must exist before it is built.
class LevelFlowTest : public GameFixture {
protected:
    GamePlay play{world, machine, random};
};

// Starts from the leftovers of an earlier level (a moving ship, a bolt, both pick-ups, a rock in
// slot 30) to show which are cleared. The ship's heading and course are the exception: they carry
// over.
TEST_F(LevelFlowTest, SetUpPlacesTheLevelsRocksAndStartsItsTimers) {
    world.level = 0;
    world.shield = 30.0f;
    world.ship = Ship{};
    world.ship.heading = world.ship.course = 6;
    world.ship.x = 3;
    world.ship.speed = 4;
    world.lasers.direction[2] = 4;
    world.lasers.x[2] = 50;
    world.battery.active = world.star.active = true;
    putRock(30, 5, 10, 10, 1, 1);
    machine.program.savedFrameDelay = 20.0f;

    random.push({rFor(21, 8), rFor(10, 5)});  // picture, kind 2
    // One placement takes six numbers: x, y and two for each drift component. The first attempt
    // has a horizontal drift of 0, so the place is drawn again too, and the rock ends up at (300,
    // 170) instead of (10, 20).
    random.push({rFor(304, 10), rFor(184, 20)});
    pushVelocity(random, 0);  // a still component: placed again
    pushVelocity(random, 1);
    random.push({rFor(304, 300), rFor(184, 170)});
    pushVelocity(random, -2);
    pushVelocity(random, 1);
    // the other seven rocks and the battery interval take the largest number
    play.setUpLevel();

    // Two numbers for picture and kind, six for the rejected placement, six for the accepted one,
    // 42 for the other seven rocks and one for the battery interval: 57. The Star and the stray
    // rock draw nothing at level 1.
    EXPECT_EQ(random.calls, 2 + 6 + 6 + 7 * 6 + 1);
    EXPECT_EQ(world.level, 1);
    // Each new level gives 5 shield: 30 becomes 35. The next test shows the limit, where 38 stops
    // at 40.
    EXPECT_EQ(world.shield, 35.0f);
    // Set-up leaves 5 here although eight rocks were placed. The true count is made by the frames
    // that follow.
    EXPECT_EQ(world.rocksLeft, 5);
    EXPECT_EQ(world.ship.x, 155);
    EXPECT_EQ(world.ship.y, 95);
    EXPECT_EQ(world.ship.speed, 0);
    EXPECT_EQ(world.ship.heading, 6);
    EXPECT_EQ(world.ship.course, 6);
    for (int j = 0; j < kLaserSlots; ++j) {
        EXPECT_EQ(world.lasers.direction[j], kFreeSlot);
        EXPECT_EQ(world.lasers.x[j], 0);
    }
    EXPECT_EQ(machine.program.frameDelay, 19.0f);
    EXPECT_EQ(world.levelFrameDelay, 19.0f);
    EXPECT_EQ(world.rockCount, 8);
    EXPECT_EQ(world.rocks.x[0], 300);
    EXPECT_EQ(world.rocks.y[0], 170);
    EXPECT_EQ(world.rocks.dx[0], -2);
    EXPECT_EQ(world.rocks.dy[0], 1);
    for (int i = 0; i < kRockSlots; ++i) {
        if (i < 8) {
            EXPECT_EQ(world.rocks.state[i], 2) << i;
            EXPECT_EQ(world.rocks.image[i], machine.sprites.bigRockImages[1].data());
            EXPECT_NE(world.rocks.dx[i], 0);
            EXPECT_NE(world.rocks.dy[i], 0);
        } else {
            EXPECT_EQ(world.rocks.state[i], kFreeSlot) << i;
            EXPECT_EQ(world.rocks.image[i], machine.sprites.emptySlotImage.data());
            EXPECT_EQ(world.rocks.x[i], 0);
            EXPECT_EQ(world.rocks.dy[i], 0);
        }
    }
    // All four started in the same second of the set-up.
    const std::int32_t now = pc.time();
    EXPECT_FALSE(world.star.active);
    EXPECT_FALSE(world.battery.active);
    EXPECT_EQ(world.starTimer.interval, 300);
    EXPECT_EQ(world.strayRockTimer.interval, 300);
    // The script has run out by now, so the draw below 40 gets the largest number and gives 39.
    EXPECT_EQ(world.batteryTimer.interval, 39);
    for (std::int32_t start :
         {world.strayRockTimer.start, world.batteryTimer.start, world.rechargeTimer.start})
        EXPECT_EQ(start, world.starTimer.start);
    EXPECT_LE(now - world.starTimer.start, 1);
    EXPECT_GE(now - world.starTimer.start, 0);
    EXPECT_EQ(world.laserEnergy, 250.0f);
}

// Each interval is a draw with a lower limit: 15 for the Star, 25 for the stray rock and 15 for
// the battery, so a Star draw of 14 becomes 15 while 39 stays 39. The stray rock's draw begins at
// level 2 and the Star's at level 4; before that the interval is a fixed 300.
TEST_F(LevelFlowTest, LaterLevelsDrawTheStarAndStrayRockIntervals) {
    struct Case {
        std::int16_t levelBefore;
        int starR, strayR, batteryR;
        int star, stray, battery;
    };
    const Case cases[] = {
        {3, rFor(40, 14), rFor(45, 24), rFor(40, 14), 15, 25, 15},
        {3, rFor(40, 39), rFor(45, 44), rFor(40, 16), 39, 44, 16},
        {1, -1, rFor(45, 30), rFor(40, 20), 300, 30, 20},  // level 2: no Star draw yet
        {2, -1, rFor(45, 31), rFor(40, 21), 300, 31, 21},  // level 3: still none
    };
    for (const Case& c : cases) {
        world.level = c.levelBefore;
        world.shield = 38.0f;
        random.values.clear();
        random.push({0, 0});
        const int rocks = rockCountFor(static_cast<std::int16_t>(c.levelBefore + 1));
        // Every rock gets a place far from the ship and a drift of (1, 1), so that it is accepted
        // at the first attempt and the interval numbers pushed next are reached at the right
        // moment.
        for (int i = 0; i < rocks; ++i) {
            random.push({rFor(304, 10), rFor(184, 10)});
            pushVelocity(random, 1);
            pushVelocity(random, 1);
        }
        // A case with -1 pushes no Star number. If set-up drew one all the same, it would take the
        // stray rock's number, and the intervals checked below would be wrong.
        if (c.starR >= 0) random.push({c.starR});
        random.push({c.strayR, c.batteryR});
        play.setUpLevel();
        // Catches a draw that was left out. One too many would not show here, as an empty script
        // still answers, but it would shift the intervals.
        EXPECT_TRUE(random.values.empty());
        EXPECT_EQ(world.shield, 40.0f);
        EXPECT_EQ(world.starTimer.interval, c.star);
        EXPECT_EQ(world.strayRockTimer.interval, c.stray);
        EXPECT_EQ(world.batteryTimer.interval, c.battery);
        EXPECT_EQ(world.rocks.state[0], 1);
    }
}

// k = randomBelow(10): 0..3 the first kind of big rock, 4..6 the second,
// 7..9 the third, for every big rock of the level.
TEST_F(LevelFlowTest, TheLevelsRockKindComesFromOneDrawOfTen) {
    const std::pair<int, std::int16_t> cases[] = {{0, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 3}, {9, 3}};
    for (const auto& [k, kind] : cases) {
        world.level = 0;
        random.values.clear();
        // Only these two numbers are scripted. If each rock drew its own kind, the later ones
        // would read other numbers, in the end the largest, and would not all match k.
        random.push({0, rFor(10, k)});  // the picture, then the kind
        play.setUpLevel();
        ASSERT_EQ(world.rockCount, 8);
        for (int i = 0; i < world.rockCount; ++i) {
            EXPECT_EQ(world.rocks.state[i], kind) << "k " << k << ", rock " << i;
            EXPECT_EQ(world.rocks.image[i], machine.sprites.bigRockImages[kind - 1].data())
                << "k " << k;
        }
    }
}

// A level brought down to one small rock, with the ship pointing up and no closing wait, so that a
// test adds just what it needs. The flags are reset after the first loop because putRock marks
// each slot as used, and rock 0 is put back last to keep its own mark.
class FrameTest : public LevelFlowTest {
protected:
    FrameTest() {
        machine.program.savedFrameDelay = 0.0f;
        play.setUpLevel();
        for (int i = 0; i < kRockSlots; ++i) putRock(i, kFreeSlot, 0, 0);
        for (int i = 0; i < kRockSlots; ++i) world.slotHasHeldRock[i] = false;
        putRock(0, 4, 20, 20, 1, 1);  // one rock far from the ship keeps the level going
        world.ship.heading = world.ship.course = 0;
    }

    // Gives the emulated microseconds that one frame takes, whatever the speed of the computer
    // running the test.
    std::uint64_t timeOfFrame() {
        const std::uint64_t start = pc.nowMicros();
        play.runFrame();
        return pc.nowMicros() - start;
    }
};

// A frame handles one waiting key. F1 arrives as two bytes, and both must go in the first frame:
// were they taken one at a time, Escape would come in the fourth frame and not the third.
TEST_F(FrameTest, EscapeEndsTheGameAfterTheFrameAndOtherKeysAreDropped) {
    tapKey(kF1Make);  // an extended key: 0, then its code
    tapKey(kAMake);
    tapKey(kEscapeMake);
    play.runFrame();
    EXPECT_TRUE(machine.program.gameRunning);
    play.runFrame();
    EXPECT_TRUE(machine.program.gameRunning);
    EXPECT_EQ(world.rocksLeft, 1);
    play.runFrame();
    EXPECT_FALSE(machine.program.gameRunning);
    // Escape also sets the rock count to zero, although rock 0 is still on the field.
    EXPECT_EQ(world.rocksLeft, 0);
    EXPECT_EQ(world.spareShips, 0);  // no ship lost
    EXPECT_FALSE(pc.kbhit());
}

// Contact costs 1 shield a frame, so 40 frames use up a full shield. The lost ship is noticed at
// the start of a frame, before that frame's contact, hence the forty-first takes the spare ship.
TEST_F(FrameTest, FortyFramesOfContactCostTheShipAtTheStartOfTheNext) {
    world.spareShips = 2;
    putRock(1, 4, 160, 100);  // (sx + 5, sy + 5), standing still
    for (int frame = 0; frame < 39; ++frame) play.runFrame();
    EXPECT_EQ(world.shield, 1.0f);
    EXPECT_EQ(world.spareShips, 2);
    play.runFrame();
    EXPECT_EQ(world.shield, 0.0f);
    EXPECT_EQ(world.spareShips, 2);
    play.runFrame();
    EXPECT_EQ(world.spareShips, 1);
}

TEST_F(FrameTest, ALostShipWithOneSpareLeftPlaysOnFromTheStart) {
    world.spareShips = 1;
    // Half a point of shield already counts as lost, while the test above shows that a frame
    // starting with 1 still goes on.
    world.shield = 0.5f;
    world.laserEnergy = 3.0f;
    world.ship.x = 40;
    world.ship.y = 150;
    world.ship.speed = 3;
    world.ship.heading = 2;
    world.ship.course = 1;
    world.lasers.direction[4] = 2;
    world.lasers.x[4] = 100;
    world.lasers.limitX[4] = 300;
    const std::uint64_t frame = timeOfFrame();
    EXPECT_EQ(world.spareShips, 0);
    EXPECT_TRUE(machine.program.gameRunning);
    EXPECT_EQ(world.shield, 40.0f);
    EXPECT_EQ(world.laserEnergy, 250.0f);
    EXPECT_EQ(world.ship.speed, 0);
    EXPECT_EQ(world.ship.heading, 2);
    EXPECT_EQ(world.ship.course, 1);
    // moved once along course 1 at rest: nowhere
    EXPECT_EQ(world.ship.x, 155);
    EXPECT_EQ(world.ship.y, 95);
    EXPECT_EQ(world.lasers.direction[4], 2);  // bolts in flight go on
    EXPECT_EQ(world.rocks.state[0], 4);
    // three explosion frames (60 + 60 + 750 ms), 1 s and three sweeps of 0.8 s
    EXPECT_GE(frame, 870'000u + 1'000'000u + 3 * 800'000u);
}

// The spare count goes from 0 to -1, and that is the end of the game; going from 1 to 0, as above,
// plays on. The rock count is set to zero here too.
TEST_F(FrameTest, ALostShipWithNoSpareEndsTheGame) {
    world.spareShips = 0;
    world.shield = 0.0f;
    const std::uint64_t frame = timeOfFrame();
    EXPECT_EQ(world.spareShips, -1);
    EXPECT_FALSE(machine.program.gameRunning);
    EXPECT_EQ(world.rocksLeft, 0);
    // The same 870 ms explosion, then at least 4 s before the frame returns.
    EXPECT_GE(frame, 870'000u + 4'000'000u);
}

TEST_F(FrameTest, TheFrameWaitsItsDelayTruncatedAndRestoresItAfterAHit) {
    // A frame without a wait gives the base to subtract, so that only the wait is left: 7.9 ms
    // counts as 7 ms, or 7000 microseconds.
    world.levelFrameDelay = 0.0f;
    const std::uint64_t bare = timeOfFrame();
    world.levelFrameDelay = 7.9f;
    EXPECT_EQ(timeOfFrame() - bare, 7000u);

    // A bolt that hits this frame: 7 ms pause, 9 ms off the closing wait.
    world.levelFrameDelay = 15.0f;
    // The bolt flies up from y 80 into the still rock at y 70. Its limit, y 10, lies well past the
    // rock, so it cannot run out first.
    putRock(0, 4, 150, 70);
    world.lasers.direction[0] = 0;
    world.lasers.x[0] = 155;
    world.lasers.y[0] = 80;
    world.lasers.limitY[0] = 10;
    play.runFrame();
    EXPECT_EQ(world.rocks.state[0], kFreeSlot);
    // 15 - 9 = 6. The shortened delay stays in place after the frame, and the next one sets it
    // back from levelFrameDelay, which the hit leaves alone.
    EXPECT_EQ(machine.program.frameDelay, 6.0f);
    play.runFrame();
    EXPECT_EQ(machine.program.frameDelay, 15.0f);
}

// A bolt in slot 0 that hits a rock put in slot 1 during this frame.
class AwardTest : public FrameTest {
protected:
    // Must be called again before each frame that is to score, since the hit uses up both the rock
    // and the bolt. Rock 0 stays out of the way and keeps the level going.
    void hitThisFrame(std::int16_t state) {
        putRock(1, state, 150, 70);
        world.lasers.direction[0] = 0;
        world.lasers.x[0] = 155;
        world.lasers.y[0] = 80;
        world.lasers.limitY[0] = 10;
    }
};

// The frame adds the hit's points after its award test, so the ship comes
// with the next frame, and only once the counter has reached 50,000.
TEST_F(AwardTest, AnExtraShipComesTheFrameAfterTheCounterReachesFiftyThousand) {
    // A small rock adds 300, a big one 200 and a stray one 100. The award depends on the counter
    // and not on the score: 99,900 + 300 passes 100,000, but its counter only reaches 49,900, so
    // no ship comes.
    struct Case {
        const char* what;
        std::uint32_t score, counter;
        std::int16_t rockState;
        int extraShips;
    };
    const Case cases[] = {
        {"small rock to exactly 50,000", 49700, 49700, 4, 1},
        {"big rock to exactly 50,000", 49800, 49800, 1, 1},
        {"stray rock to 49,900", 49800, 49800, kStrayRock, 0},
        {"small rock past it, no carry over", 49900, 49900, 4, 1},
        {"the second at exactly 100,000", 99700, 49700, 4, 1},
        {"a counter one short at 100,000", 99900, 49600, 4, 0},
    };
    for (const Case& c : cases) {
        world.score = c.score;
        world.extraShipCounter = c.counter;
        world.spareShips = 2;
        hitThisFrame(c.rockState);
        play.runFrame();
        EXPECT_EQ(world.spareShips, 2) << c.what << ": not in the frame of the hit";
        play.runFrame();
        EXPECT_EQ(world.spareShips, 2 + c.extraShips) << c.what;
        // The award sets the counter to zero and drops the excess: 49,900 + 300 = 50,200 leaves 0,
        // not 200.
        EXPECT_EQ(world.extraShipCounter == 0, c.extraShips == 1) << c.what;
        EXPECT_EQ(world.lasers.direction[0], kFreeSlot) << c.what;
    }
}

// Four seconds after the timer's start nothing happens, and the fifth brings 5 units. The next
// frame, in the same second, adds nothing because the timer has started again. At 248 the gain
// stops at the maximum of 250.
TEST_F(FrameTest, EveryFiveClockSecondsAFrameRechargesTheLasersByFive) {
    world.laserEnergy = 100.0f;
    world.rechargeTimer.start = pc.time();
    pc.sleep(4);
    play.runFrame();
    EXPECT_EQ(world.laserEnergy, 100.0f);
    pc.sleep(1);
    play.runFrame();
    EXPECT_EQ(world.laserEnergy, 105.0f);
    play.runFrame();
    EXPECT_EQ(world.laserEnergy, 105.0f);
    world.laserEnergy = 248.0f;
    pc.sleep(5);
    play.runFrame();
    EXPECT_EQ(world.laserEnergy, 250.0f);
}

TEST_F(FrameTest, EachFrameLaysTheShipOverTheRocksAndFlipsTheResult) {
    // One pixel further right than the rock in the forty-frame test, which did cost shield: the
    // images may overlap where the hit test does not yet count a touch.
    putRock(1, 4, 161, 100);  // overlaps the ship at (155, 95) without touching it
    play.runFrame();
    EXPECT_EQ(world.shield, 40.0f);
    // The ship covers the rock at x 161, so it is drawn after it; at x 164, just past the ship's
    // image, the rock shows.
    EXPECT_EQ(pixel(161, 100), kShipColour);
    EXPECT_EQ(pixel(164, 100), kSmallRockColour);
    EXPECT_TRUE(
        std::equal(machine.drawBuffer.begin(), machine.drawBuffer.end(), pc.videoMemory().begin()));
}

TEST_F(FrameTest, ABoltFiredThisFrameIsDrawnAtItsStart) {
    // Sets the flag directly, without sending key codes through the keyboard.
    machine.keyboard.keyFlags[kFire] = 1;
    world.ship.fireRepeat = 1;
    play.runFrame();
    EXPECT_EQ(world.lasers.direction[0], 0);
    // The bolt shows at y 95 and 93 while its stored y is already 90: it is drawn first and moved
    // afterwards, so its starting place is seen for one frame.
    EXPECT_EQ(pixel(159, 95), 59);
    EXPECT_EQ(pixel(159, 93), 59);
    EXPECT_EQ(world.lasers.y[0], 90);
}

// The whole game on the real data files, the PC's own random numbers and
// the keyboard.
class WholeLevelTest : public GameFixture {
protected:
    WholeLevelTest() : GameFixture(true) {}
};

TEST_F(WholeLevelTest, ALevelEndsAfterItsLastRockAndEscapeEndsTheGame) {
    ASSERT_TRUE(testing::gameDataBuilt());
    std::string error;
    ASSERT_TRUE(loadSpritePack(files, machine.sprites, error)) << error;
    // The GamePlay below is given no scripted numbers, so the PC's own generator drives it; a
    // fixed seed makes every run the same.
    pc.srand(12345);
    machine.program.savedFrameDelay = 20.0f;
    machine.program.gameRunning = true;
    startNewGame(world);
    GamePlay game(world, machine);

    game.setUpLevel();
    EXPECT_EQ(world.level, 1);
    // The rocks and the score would come out the same over a blank picture, so this check and the
    // next are the ones that notice if it or its palette was not loaded.
    EXPECT_TRUE(std::any_of(machine.backgroundBuffer.begin(), machine.backgroundBuffer.end(),
                            [](std::uint8_t p) { return p != 0; }));
    EXPECT_TRUE(std::any_of(machine.masterPalette.begin(), machine.masterPalette.end(),
                            [](std::uint8_t p) { return p != 0; }));
    for (int frame = 0; frame < 20; ++frame) game.runFrame();
    EXPECT_EQ(world.rocksLeft, 8);
    for (int i = 0; i < kRockSlots; ++i) {
        if (world.rocks.state[i] == kFreeSlot) continue;
        EXPECT_GE(world.rocks.x[i], 1);
        EXPECT_LE(world.rocks.y[i], 180);
    }

    // Leave one small rock straight ahead and keep the fire key down.
    for (int i = 1; i < kRockSlots; ++i) freeRockSlot(world, machine.sprites, i);
    world.rocks.state[0] = 4;
    world.rocks.image[0] = machine.sprites.smallRockImages[0].data();
    world.rocks.x[0] = 152;
    world.rocks.y[0] = 50;
    world.rocks.dx[0] = world.rocks.dy[0] = 0;
    world.ship.heading = world.ship.course = 0;
    const std::uint32_t score = world.score;
    // Only the make code is sent, so the key counts as held until the break code 0xB9 is sent
    // after the loop.
    host.pushKeys(pc.nowMicros(), {0x39});  // Space: fire
    int frames = 0;
    int hitFrame = -1;
    // Plays on while a rock is counted. The limit of 200 frames keeps a bolt that misses from
    // making the test run on without end.
    while (world.rocksLeft >= 1 && frames < 200) {
        game.runFrame();
        ++frames;
        if (hitFrame < 0 && world.score != score) hitFrame = frames;
    }
    EXPECT_EQ(world.score, score + 300);
    // The rocks are counted before the bolts hit, so the frame of the hit still ends with one rock
    // left, and the following frame is the first to count none.
    EXPECT_EQ(frames, hitFrame + 1);  // the next frame still runs in full
    EXPECT_TRUE(machine.program.gameRunning);
    EXPECT_TRUE(
        std::equal(machine.drawBuffer.begin(), machine.drawBuffer.end(), pc.videoMemory().begin()));
    host.pushKeys(pc.nowMicros(), {0xB9});

    // The next level; Escape some seconds into it ends the game, as it stands.
    host.pushKeys(pc.nowMicros() + 5'000'000, {kEscapeMake, kEscapeMake | 0x80});
    game.runGame();
    EXPECT_FALSE(machine.program.gameRunning);
    EXPECT_EQ(world.level, 2);
    EXPECT_EQ(world.spareShips, 2);
    EXPECT_GE(world.score, score + 300);
}

// runGame itself, not a copy of its loop: a frame that starts with one rock
// left is played, so that rock can still be shot before the next level.
TEST_F(WholeLevelTest, RunGamePlaysTheFrameThatStartsWithOneRockLeft) {
    ASSERT_TRUE(testing::gameDataBuilt());
    std::string error;
    ASSERT_TRUE(loadSpritePack(files, machine.sprites, error)) << error;
    pc.srand(12345);
    machine.program.savedFrameDelay = 20.0f;
    machine.program.gameRunning = true;
    startNewGame(world);
    GamePlay game(world, machine);
    std::optional<std::uint32_t> scoreAtOneRock, scoreAtLevelTwo;
    // Steps into runGame from the host's callback, as the loop cannot be stopped from outside. The
    // two optional scores also mark progress: the first part runs once in level 1, the second once
    // when level 2 begins.
    host.atSafePoint = [&](std::uint64_t now) {
        // Set-up leaves the count at 5, so a count of 8 shows that a frame has already counted the
        // level's rocks.
        if (!scoreAtOneRock && world.level == 1 && world.rocksLeft == 8 && now > 5'000'000) {
            // One small rock straight ahead, the fire key down.
            for (int i = 1; i < kRockSlots; ++i) freeRockSlot(world, machine.sprites, i);
            world.rocks.state[0] = 4;
            world.rocks.image[0] = machine.sprites.smallRockImages[0].data();
            world.rocks.x[0] = 152;
            world.rocks.y[0] = 50;
            world.rocks.dx[0] = world.rocks.dy[0] = 0;
            world.ship.heading = world.ship.course = 0;
            // Set by hand so that the loop meets a count of one at its next test. A loop that
            // stopped there would go to level 2 without the 300 points.
            world.rocksLeft = 1;
            scoreAtOneRock = world.score;
            host.pushKeys(now, {0x39});
        }
        if (scoreAtOneRock && !scoreAtLevelTwo && world.level == 2) {
            scoreAtLevelTwo = world.score;
            host.pushKeys(now, {0xB9});
            // Ends the run: this Escape makes runGame return, so the checks below are reached.
            host.pushKeys(now + 5'000'000, {kEscapeMake, kEscapeMake | 0x80});
        }
    };
    game.runGame();
    ASSERT_TRUE(scoreAtOneRock);
    ASSERT_TRUE(scoreAtLevelTwo);
    EXPECT_EQ(*scoreAtLevelTwo, *scoreAtOneRock + 300);
    EXPECT_FALSE(machine.program.gameRunning);
}

// The pace of a frame is its own work plus its closing wait, whatever the
// back end: one that polls for input every 5 ms as the window does, one that
// polls every 2 ms and leaves its waits to the PC as the page does, and the
// test host, which waits as the headless one does.
class WindowPacedHost : public testing::TestHost {
public:
    std::uint64_t nextInputMicros(std::uint64_t now) override { return now + 5'000; }
};

class PagePacedHost : public testing::TestHost {
public:
    std::uint64_t nextInputMicros(std::uint64_t now) override { return now + 2'000; }
    // Once at each new emulated time, as the page sleeps until real time
    // catches up and then answers the same call again.
    void advanceTo(std::uint64_t micros) override {
        // Compare before storing the new time, or the two would always be equal and no sleep would
        // ever be owed.
        sleepOwed_ = micros != reached_;
        reached_ = micros;
    }
    // Reads the mark and clears it in one step, so a second question at the same emulated time
    // gets 0 and the wait can go on.
    std::uint32_t sleepMillis() override { return std::exchange(sleepOwed_, false) ? 1 : 0; }

private:
    std::uint64_t reached_ = 0;
    bool sleepOwed_ = false;
};

// The second frame of level 1, from a new game at `speed`, steered by the
// keyboard (0) or a centred stick with no button held (1).
template <typename HostType>
std::uint64_t frameMicros(std::int16_t inputDevice, float speed) {
    testing::MachineRig<GameDirectory, HostType> rig;
    Machine& machine = rig.machine;
    machine.kit.setGraphicsMode();
    machine.kit.setDrawTarget(machine.drawBuffer);
    machine.keyboard.installKeyboardHandler();
    machine.program.inputDevice = inputDevice;
    machine.program.savedFrameDelay = speed;
    machine.program.gameRunning = true;
    rig.host.stick.connected = true;
    World world;
    startNewGame(world);
    testing::ScriptedRandom random;
    GamePlay play{world, machine, random};
    play.setUpLevel();
    play.runFrame();
    const std::uint64_t start = rig.pc.nowMicros();
    play.runFrame();
    EXPECT_TRUE(machine.program.gameRunning);
    return rig.pc.nowMicros() - start;
}

// The expected times are 10,000 microseconds at speed 0, 29,000 at 20 and 209,000 at 200. The
// comparison is exact, so a host that rounded its waits up to its polling step would fail.
TEST(FramePace, AFrameLastsTheSameWithKeyboardOrStickOnEveryBackEnd) {
    for (const float speed : {0.0f, 20.0f, 200.0f}) {
        // The screen copy, then the level's delay: one millisecond less than
        // the speed at level 1.
        const std::uint64_t expected =
            10'000 + 1'000 * static_cast<std::uint64_t>(std::max(0.0f, speed - 1.0f));
        for (const std::int16_t device : {0, 1}) {
            const std::string what = std::string(device == 1 ? "stick" : "keyboard") +
                                     " at speed " + std::to_string(static_cast<int>(speed));
            EXPECT_EQ(frameMicros<testing::TestHost>(device, speed), expected)
                << what << ", headless";
            EXPECT_EQ(frameMicros<WindowPacedHost>(device, speed), expected) << what << ", window";
            EXPECT_EQ(frameMicros<PagePacedHost>(device, speed), expected) << what << ", page";
        }
    }
}

}  // namespace
}  // namespace zarkon

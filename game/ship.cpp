/*
 * Turns the key flags into heading, course and speed, then applies them: moveShip travels along
 * course while drawShip shows heading, so the ship can face one way and drift another. The repeat
 * counters in Ship pace the held keys and carry over between frames.
 */
#include "game/ship.h"

#include <array>

#include "game/lasers.h"

namespace zarkon {

namespace {

// How a course moves the ship: the sign of the step on each axis, which wrap
// tests apply, and the column below which the x wrap sends the ship to 319.
struct CourseStep {
    std::int16_t xSign;
    std::int16_t ySign;
    bool wrapX;
    bool wrapY;
    std::int16_t leftBound;
};

// Straight left tests x < 0, not x < 1: the ship may stand on column 0 for a
// frame before it wraps. The diagonals wrap at once.
constexpr std::array<CourseStep, 8> kCourseSteps = {{
    {0, -1, false, true, 1},  // 0 up
    {+1, -1, true, true, 1},  // 1 up-right
    {+1, 0, true, false, 1},  // 2 right
    {+1, +1, true, true, 1},  // 3 down-right
    {0, +1, false, true, 1},  // 4 down
    {-1, +1, true, true, 1},  // 5 down-left
    {-1, 0, true, false, 0},  // 6 left
    {-1, -1, true, true, 1},  // 7 up-left
}};

}  // namespace

void steerShip(GameContext& game) {
    World& world = game.world;
    Ship& ship = world.ship;
    const auto& flags = game.machine.keyboard.keyFlags;
    // An action fires when its counter equals the threshold, so a key held alone acts once in
    // threshold + 1 frames: with 1, the counter goes from 0 to 1, then the key acts and it returns
    // to 0. Setting the opposite counter to the threshold lets a reversal act at once.
    const std::int16_t threshold = world.repeatThreshold;

    if (flags[kUp]) {
        ship.downRepeat = threshold;
        if (ship.upRepeat == threshold) {
            if (ship.heading == ship.course) {
                if (ship.speed < kMaxSpeed) ++ship.speed;
            } else {
                // This firing is spent on swinging the course round; speed is kept, and the next
                // one can add to it.
                ship.course = ship.heading;
            }
            ship.upRepeat = 0;
        } else {
            ++ship.upRepeat;
        }
    }
    if (flags[kDown]) {
        if (ship.downRepeat == threshold) {
            ship.upRepeat = threshold;
            --ship.speed;
            // From speed 1 or 0 the ship ends at rest, and course takes the heading so that the
            // next Up accelerates instead of turning.
            if (ship.speed <= 0) {
                ship.speed = 0;
                ship.course = ship.heading;
            }
            ship.downRepeat = 0;
        } else {
            ++ship.downRepeat;
        }
    }
    if (flags[kLeft]) {
        ship.rightRepeat = threshold;
        if (ship.leftRepeat == threshold) {
            --ship.heading;
            if (ship.heading == -1) ship.heading = 7;
            // A moving ship keeps its course while it turns; at rest the two stay equal.
            if (ship.speed == 0) ship.course = ship.heading;
            ship.leftRepeat = 0;
        } else {
            ++ship.leftRepeat;
        }
    }
    if (flags[kRight]) {
        ship.leftRepeat = threshold;
        if (ship.rightRepeat == threshold) {
            ++ship.heading;
            if (ship.heading == 8) ship.heading = 0;
            if (ship.speed == 0) ship.course = ship.heading;
            ship.rightRepeat = 0;
        } else {
            ++ship.rightRepeat;
        }
    }
    if (flags[kFire]) {
        if (ship.fireRepeat == threshold) {
            fireLaser(game);
            ship.fireRepeat = 0;
        } else {
            ++ship.fireRepeat;
        }
    }
    if (flags[kJump]) {
        if (ship.jumpRepeat == threshold) {
            // Lands at x 0..309 and y 0..189, with heading, course and speed unchanged.
            ship.x = randomBelow(game.random, 310);
            ship.y = randomBelow(game.random, 190);
            ship.jumpRepeat = 0;
        } else {
            ++ship.jumpRepeat;
        }
    }
}

void drawShip(GameContext& game) {
    const Ship& ship = game.world.ship;
    game.machine.kit.blitMasked(ship.x, ship.y, 9, 9,
                                game.machine.sprites.shipImages[ship.heading & 7].data());
}

void moveShip(Ship& ship) {
    const CourseStep& step = kCourseSteps[ship.course & 7];
    if (step.wrapX) {
        ship.x = static_cast<std::int16_t>(ship.x + step.xSign * ship.speed);
        // The overshoot is dropped: x 318 at speed 4 reaches 322 and restarts at 1, not 2.
        if (ship.x > 319) ship.x = 1;
        if (ship.x < step.leftBound) ship.x = 319;
    }
    if (step.wrapY) {
        ship.y = static_cast<std::int16_t>(ship.y + step.ySign * ship.speed);
        if (ship.y > 182) ship.y = 3;
        if (ship.y < 3) ship.y = 182;
    }
}

}  // namespace zarkon

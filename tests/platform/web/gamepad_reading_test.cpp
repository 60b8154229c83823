#include "platform/web/gamepad_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zarkon {
namespace {

std::vector<bool> pressedButtons(std::initializer_list<int> which) {
    std::vector<bool> b(17, false);
    for (int i : which) b[static_cast<std::size_t>(i)] = true;
    return b;
}

TEST(GamepadReading, StandardPadGivesLeftStickDpadAndFaceButtons) {
    GamepadSnapshot pad{true, {0.5, -1.0, 0.9, 0.9}, pressedButtons({0, 15})};
    const StickReading r = readingFromGamepad(pad);
    EXPECT_EQ(r.x, 16384);
    EXPECT_EQ(r.y, -32767);
    EXPECT_TRUE(r.button1);
    EXPECT_FALSE(r.button2);
    EXPECT_TRUE(r.right);
    EXPECT_FALSE(r.left || r.up || r.down);
    // As the window's sticks: the d-pad takes the stick to the end of its axis.
    const JoystickState s = stickFromReading(r);
    EXPECT_TRUE(s.connected);
    EXPECT_FLOAT_EQ(s.x, 1.0f);
    EXPECT_FLOAT_EQ(s.y, -1.0f);
}

TEST(GamepadReading, OtherPadsGiveTheirFirstAxesAndButtonsOnly) {
    GamepadSnapshot pad{false, {-0.25}, pressedButtons({1, 12})};
    const StickReading r = readingFromGamepad(pad);
    EXPECT_EQ(r.x, -8192);
    EXPECT_EQ(r.y, 0);  // no second axis
    EXPECT_FALSE(r.button1);
    EXPECT_TRUE(r.button2);
    EXPECT_FALSE(r.up);  // button 12 is not a d-pad on an unknown layout
}

TEST(GamepadReading, OutOfRangeAndBrokenAxesStayOnTheStick) {
    GamepadSnapshot pad{true, {3.0, std::numeric_limits<double>::quiet_NaN()}, {}};
    const StickReading r = readingFromGamepad(pad);
    EXPECT_EQ(r.x, 32767);
    EXPECT_EQ(r.y, 0);
    EXPECT_FALSE(r.button1 || r.button2 || r.up || r.down || r.left || r.right);
}

}  // namespace
}  // namespace zarkon

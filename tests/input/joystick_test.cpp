/*
 * Exercises joystick reading, polling and calibration on an emulated PC whose clock, stick and
 * keys follow a script. Polling compares axis readings with four thresholds and writes the result
 * into the same flags the keyboard handler uses, so tests look for its effect there. Calibration
 * prompts for three stick positions, stores a reading for each, then derives the thresholds.
 * Expected readings are taken on a second PC, which leaves the clock and notes of the one under
 * test untouched.
 */
#include "input/joystick.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gfx/frame_buffer_kit.h"
#include "gfx/text_renderer.h"
#include "input/keyboard_handler.h"
#include "tests/input/pc_rig.h"

namespace zarkon {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A stick that the player moves and presses at given emulated times. It also
// notes the bottom strip of the screen whenever the game looks at the stick,
// which is how the calibration's prompts are seen.
class StickScript : public testing::TestHost {
public:
    // The state holds from atMicros until a later entry takes over.
    struct Move {
        std::uint64_t atMicros;
        JoystickState state;
    };
    std::vector<Move> moves;
    // While this is null, looks at the stick are answered but not noted. The fixture sets it once
    // the rig exists.
    Pc* pc = nullptr;
    std::vector<std::vector<std::uint8_t>> promptStrips;
    // Gets one entry for each look at the stick, so its length also counts the looks.
    std::vector<bool> interruptsOnAtTimerStart;

    JoystickState joystick(std::uint64_t now) override {
        if (pc != nullptr) {
            notePromptStrip();
            interruptsOnAtTimerStart.push_back(pc->interruptsEnabled());
        }
        JoystickState state = stick;
        // The last entry that is due wins, so moves must be added in ascending time. With entries
        // at 0, 100, 200 and 300 ms, a look at 320 ms matches all four and gets the one from 300.
        // Before the first entry is due, the host's plain stick state is the answer.
        for (const Move& move : moves)
            if (now >= move.atMicros) state = move.state;
        return state;
    }

    void at(std::uint64_t ms, float x, float y, bool button1) {
        moves.push_back({ms * 1000, JoystickState{true, x, y, button1, false}});
    }

private:
    // The strip starts at row 180, byte 57600. Only a strip equal to the one noted just before is
    // dropped, so a half-drawn or merely cleared strip would count as one more if the stick were
    // looked at in that moment.
    void notePromptStrip() {
        const auto& video = pc->videoMemory();
        std::vector<std::uint8_t> strip(video.begin() + 180 * 320, video.end());
        if (promptStrips.empty() || promptStrips.back() != strip) promptStrips.push_back(strip);
    }
};

// A font in which every printable character is a solid 2x2 block standing on
// the baseline, one pixel apart: a prompt's ink starts exactly at its pen and
// holds four pixels per printed character.
std::vector<std::uint8_t> blockFont() {
    std::vector<std::uint8_t> f(kFontHeaderBytes + 2, 0);
    f[3] = 3;  // space width
    f[4] = 8;  // line height
    f[5] = 1;  // gap after each glyph
    // Each table has 256 one-byte entries, hence the starts 6, 262 and 518: 'P' (80) has its width
    // at 86, its height at 342 and its ascent at 598. The loop starts after the space (32), which
    // therefore gets no ink.
    for (int c = 33; c < 128; ++c) {
        f[6 + c] = 2;    // width
        f[262 + c] = 2;  // height
        f[518 + c] = 2;  // ascent
    }
    f[1286] = 2;  // bitmap bytes
    f[kFontHeaderBytes] = 0x03;
    f[kFontHeaderBytes + 1] = 0x03;
    return f;
}

// Ink and backdrop differ from each other and from 0, the value of a cleared strip, so a strip's
// pixels can be sorted into ink, cleared and leftover.
constexpr std::uint8_t kHighlight = 14;
constexpr std::uint8_t kMenuBackdrop = 7;

// The order of the members matters: each is built from references to ones declared above it.
struct JoystickTest : ::testing::Test {
    testing::PcRig<StickScript> m;
    KeyboardHandler keyboard{m.pc};
    FrameBufferKit kit{m.pc};
    TextRenderer text{kit};
    ScreenBuffer drawBuffer{};
    Joystick joystick{m.pc, keyboard, kit, text};

    JoystickTest() {
        m.host.pc = &m.pc;
        // Emulated time, 30 seconds: a calibration that waits for a press that never comes ends in
        // ProgramExit instead of hanging the test.
        m.host.quitAtMicros = 30'000'000;
        kit.setGraphicsMode();
        kit.setDrawTarget(drawBuffer);
        drawBuffer.fill(kMenuBackdrop);  // the menu screen the prompts go over
        EXPECT_EQ(text.loadFont(blockFont()), 1);
        text.setTextColour(kHighlight);
    }

    // Sets the state used when no scripted move is due, so it has no effect once a move has taken
    // over.
    void centred(bool button1 = false, bool button2 = false) {
        m.host.stick = JoystickState{true, 0.0f, 0.0f, button1, button2};
    }
};

// The reading a connected stick gives at a deflection, on a PC of its own.
std::uint16_t readingAt(float deflection, std::uint8_t axis) {
    testing::PcRig<> other;
    other.host.stick = JoystickState{true, deflection, deflection, false, false};
    KeyboardHandler keyboard{other.pc};
    FrameBufferKit kit{other.pc};
    TextRenderer text{kit};
    return Joystick{other.pc, keyboard, kit, text}.readJoystickAxis(axis);
}

struct ThresholdCase {
    CalibrationReadings readings;
    JoystickThresholds expected;
};

class ThresholdsTest : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(ThresholdsTest, HalfwayBetweenCentreAndEachExtreme) {
    const auto& [readings, expected] = GetParam();
    const JoystickThresholds t = Joystick::thresholdsFrom(readings);
    EXPECT_EQ(t.left, expected.left);
    EXPECT_EQ(t.right, expected.right);
    EXPECT_EQ(t.up, expected.up);
    EXPECT_EQ(t.down, expected.down);
}

// Readings are listed as centre, upper left, lower right, each x then y; thresholds as left,
// right, up, down. In the first case up = 200 - 159/2 = 121 and down = 200 + 251/2 = 325. In the
// second, -5/2 is -2, giving 102 and 98; rounding down would give 103 and 97.
INSTANTIATE_TEST_SUITE_P(Cases, ThresholdsTest,
                         ::testing::Values(
                             // left = 100 - 79/2 = 61, right = 100 + 150/2 = 175
                             ThresholdCase{{100, 200, 21, 41, 250, 451}, {61, 175, 121, 325}},
                             // Extremes on the wrong side: odd negative spans truncate toward zero.
                             ThresholdCase{{100, 100, 105, 111, 95, 89}, {102, 98, 105, 95}},
                             // Every step wraps at 16 bits: -30001 - 30000 is 5535 there, so
                             // right = 30000 + 2767; 30000 - (-30001) is -5535, halved to -2767.
                             ThresholdCase{{30000, -30000, -30001, 30001, -30001, 30001},
                                           {32767, 32767, -32767, -32767}}));

TEST_F(JoystickTest, AxisReadingGrowsToTheRightAndDownwards) {
    const auto left = readingAt(-1.0f, Joystick::kAxisX);
    const auto centre = readingAt(0.0f, Joystick::kAxisX);
    const auto right = readingAt(1.0f, Joystick::kAxisX);
    // Zero is what a missing stick reads, so even full left has to stay above it.
    EXPECT_GT(left, 0);
    EXPECT_LT(left, centre);
    EXPECT_LT(centre, right);
    EXPECT_LT(readingAt(-1.0f, Joystick::kAxisY), readingAt(1.0f, Joystick::kAxisY));
}

TEST_F(JoystickTest, AxisTimingRunsWithInterruptsOff) {
    centred();
    keyboard.installKeyboardHandler();
    m.host.pushKeys(m.pc.nowMicros(), {0x48});  // Up, due while the timing runs
    joystick.readJoystickAxis(Joystick::kAxisX);
    // The single entry also shows that one axis reading looks at the stick just once.
    EXPECT_THAT(m.host.interruptsOnAtTimerStart, ElementsAre(false));
    EXPECT_TRUE(m.pc.interruptsEnabled());
    EXPECT_EQ(keyboard.keyFlags[kUp], 1);  // served once interrupts were back on
}

TEST_F(JoystickTest, WithoutAStickAxesReadZeroAndButtonsAreUp) {
    m.host.stick = JoystickState{};  // nothing plugged in
    EXPECT_EQ(joystick.readJoystickAxis(Joystick::kAxisX), 0);
    EXPECT_EQ(joystick.readJoystickAxis(Joystick::kAxisY), 0);
    EXPECT_EQ(joystick.readJoystickButton(Joystick::kButton1), 0);
    EXPECT_EQ(joystick.readJoystickButton(Joystick::kButton2), 0);
}

struct ButtonCase {
    bool button1, button2;
};

// JoystickTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class JoystickButtonTest : public JoystickTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(JoystickButtonTest, ButtonOneFiresAndButtonTwoJumps) {
    const auto [b1, b2] = GetParam();
    centred(b1, b2);
    // A pressed button only has to read as nonzero, while the flags written by the poll must be
    // exactly 0 or 1.
    EXPECT_EQ(joystick.readJoystickButton(Joystick::kButton1) != 0, b1);
    EXPECT_EQ(joystick.readJoystickButton(Joystick::kButton2) != 0, b2);
    joystick.pollJoystick();
    EXPECT_EQ(keyboard.keyFlags[kFire], b1 ? 1 : 0);
    EXPECT_EQ(keyboard.keyFlags[kJump], b2 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, JoystickButtonTest,
                         ::testing::Values(ButtonCase{false, false}, ButtonCase{true, false},
                                           ButtonCase{false, true}, ButtonCase{true, true}));

struct PollCase {
    const char* name;
    int left, right, up, down;             // offsets from the centred reading
    std::array<std::uint8_t, 4> expected;  // up, down, left, right
};

class JoystickPollTest : public JoystickTest, public ::testing::WithParamInterface<PollCase> {};

// The stick stays centred and the thresholds move around its reading r. A left offset of 1 gives r
// < r + 1, so Left is set; a right offset of -1 gives r > r - 1, so Right is set; an offset of 0
// sets neither.
TEST_P(JoystickPollTest, ComparesStrictlyWithEachThreshold) {
    const PollCase& c = GetParam();
    centred();
    const auto r = static_cast<std::int16_t>(joystick.readJoystickAxis(Joystick::kAxisX));
    // One r serves as the base for both axes, so the vertical offsets mean nothing unless the two
    // readings agree.
    ASSERT_EQ(r, static_cast<std::int16_t>(joystick.readJoystickAxis(Joystick::kAxisY)));
    joystick.thresholds = {
        static_cast<std::int16_t>(r + c.left), static_cast<std::int16_t>(r + c.right),
        static_cast<std::int16_t>(r + c.up), static_cast<std::int16_t>(r + c.down)};
    joystick.pollJoystick();
    EXPECT_THAT((std::array<std::uint8_t, 4>{keyboard.keyFlags[kUp], keyboard.keyFlags[kDown],
                                             keyboard.keyFlags[kLeft], keyboard.keyFlags[kRight]}),
                ::testing::ElementsAreArray(c.expected));
}

// The lambda makes each name part of a test name, so names must be unique and contain no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, JoystickPollTest,
                         ::testing::Values(PollCase{"Centred", -50, 50, -50, 50, {0, 0, 0, 0}},
                                           PollCase{
                                               "EqualToEveryThreshold", 0, 0, 0, 0, {0, 0, 0, 0}},
                                           PollCase{"Left", 1, 50, -50, 50, {0, 0, 1, 0}},
                                           PollCase{"Right", -50, -1, -50, 50, {0, 0, 0, 1}},
                                           PollCase{"Up", -50, 50, 1, 50, {1, 0, 0, 0}},
                                           PollCase{"Down", -50, 50, -50, -1, {0, 1, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JoystickTest, PollOverwritesTheKeyboardsActionsButNotAlt) {
    keyboard.installKeyboardHandler();
    m.press({"Numpad8", "Space", "AltLeft"});  // Up, Space and Alt held on the keyboard
    centred();
    // Readings from -1 to 30000 count as centred here, so the poll has a 0 to write for each
    // direction without a calibration.
    joystick.thresholds = {-1, 30000, -1, 30000};
    joystick.pollJoystick();
    EXPECT_THAT(keyboard.keyFlags, ElementsAre(0, 0, 0, 0, 0, 0, 1));
}

// Each position is taken up 50 ms after the previous release and held for 100 ms before the press,
// so a sample taken at the wrong moment shows up as another position's reading.
TEST_F(JoystickTest, CalibrationSamplesThreePositionsUnderItsPrompts) {
    m.host.at(0, 0.0f, 0.0f, false);
    m.host.at(100, 0.0f, 0.0f, true);
    m.host.at(150, 0.0f, 0.0f, false);
    m.host.at(200, -1.0f, -1.0f, false);
    m.host.at(300, -1.0f, -1.0f, true);
    m.host.at(350, -1.0f, -1.0f, false);
    m.host.at(400, 1.0f, 1.0f, false);
    m.host.at(500, 1.0f, 1.0f, true);
    m.host.at(550, 1.0f, 1.0f, false);

    ASSERT_TRUE(joystick.calibrateJoystick());
    // The third sample is not the end: calibration returns only after the button is released again
    // at 550 ms.
    EXPECT_GE(m.pc.nowMicros(), 550'000u);

    const auto& r = joystick.readings;
    EXPECT_EQ(r.cX, readingAt(0.0f, Joystick::kAxisX));
    EXPECT_EQ(r.cY, readingAt(0.0f, Joystick::kAxisY));
    EXPECT_EQ(r.ulX, readingAt(-1.0f, Joystick::kAxisX));
    EXPECT_EQ(r.ulY, readingAt(-1.0f, Joystick::kAxisY));
    EXPECT_EQ(r.lrX, readingAt(1.0f, Joystick::kAxisX));
    EXPECT_EQ(r.lrY, readingAt(1.0f, Joystick::kAxisY));
    // The formula has its own test above; this checks that calibration applies it to the readings
    // it has just stored.
    const auto t = Joystick::thresholdsFrom(r);
    EXPECT_EQ(joystick.thresholds.left, t.left);
    EXPECT_EQ(joystick.thresholds.right, t.right);
    EXPECT_EQ(joystick.thresholds.up, t.up);
    EXPECT_EQ(joystick.thresholds.down, t.down);

    // Each prompt on a cleared strip, in the highlight colour, from its own
    // position; the screen above the strip is left as the menu drew it.
    const std::array<std::pair<int, std::string_view>, 3> prompts = {{
        {20, "Place joystick in the center. Press fire button."},
        {5, "Place joystick in the upper left. Press fire button."},
        {5, "Place joystick in the lower right. Press fire button."},
    }};
    // Three strips mean that each prompt was complete before the stick was first looked at under
    // it. The loop indexes by prompt, so a wrong count must stop the test here.
    ASSERT_EQ(m.host.promptStrips.size(), prompts.size());
    for (std::size_t i = 0; i < prompts.size(); ++i) {
        const auto& strip = m.host.promptStrips[i];
        const auto [x, prompt] = prompts[i];
        // 320 lies one past the last column, so a strip without ink fails the position check.
        int firstInkColumn = 320, ink = 0, other = 0;
        for (std::size_t p = 0; p < strip.size(); ++p) {
            if (strip[p] == kHighlight) {
                ++ink;
                firstInkColumn = std::min(firstInkColumn, static_cast<int>(p % 320));
                // Pixel 2900 of the strip, for example, is column 20 of row 189, because 2900 = 9
                // * 320 + 20.
                const auto row = 180 + static_cast<int>(p / 320);
                EXPECT_TRUE(row == 189 || row == 190) << row;
            } else if (strip[p] != 0) {
                ++other;
            }
        }
        // The first prompt has 41 characters besides its spaces and so needs 164 ink pixels;
        // clipped or overlapping glyphs would give fewer.
        const auto printed =
            std::count_if(prompt.begin(), prompt.end(), [](char c) { return c != ' '; });
        EXPECT_EQ(firstInkColumn, x) << i;
        EXPECT_EQ(ink, 4 * printed) << i;
        EXPECT_EQ(other, 0) << i;
    }
    const auto& video = m.pc.videoMemory();
    EXPECT_TRUE(std::all_of(video.begin(), video.begin() + 180 * 320,
                            [](std::uint8_t p) { return p == kMenuBackdrop; }));
}

TEST_F(JoystickTest, HoldingTheButtonThroughThePromptsTakesOneSample) {
    m.host.at(0, 0.0f, 0.0f, true);    // pressed at the first prompt and held...
    m.host.at(300, 1.0f, 1.0f, true);  // ...while the stick moves on
    m.host.at(1000, 1.0f, 1.0f, false);
    m.host.at(1500, -1.0f, -1.0f, true);
    m.host.at(1600, -1.0f, -1.0f, false);
    m.host.at(2000, 1.0f, 1.0f, true);
    m.host.at(2100, 1.0f, 1.0f, false);

    ASSERT_TRUE(joystick.calibrateJoystick());
    EXPECT_GE(m.pc.nowMicros(), 2'100'000u);
    EXPECT_EQ(joystick.readings.cX, readingAt(0.0f, Joystick::kAxisX));
    // Had the held button counted as a second press, this would be the reading at 1.0, where the
    // stick stood from 300 ms on.
    EXPECT_EQ(joystick.readings.ulX, readingAt(-1.0f, Joystick::kAxisX));
    EXPECT_EQ(joystick.readings.lrX, readingAt(1.0f, Joystick::kAxisX));
}

TEST_F(JoystickTest, CalibrationWaitsForEveryPress) {
    m.host.at(100, 0.0f, 0.0f, true);
    m.host.at(150, 0.0f, 0.0f, false);
    m.host.quitAtMicros = 5'000'000;  // no second press ever comes
    // The second prompt has no timeout of its own; only the host's quit time ends the wait.
    EXPECT_THROW(joystick.calibrateJoystick(), ProgramExit);
    EXPECT_EQ(m.host.promptStrips.size(), 2u);
}

TEST_F(JoystickTest, EscapeAtTheFirstPromptStartsNoGame) {
    m.host.stick = JoystickState{};  // no stick: no press will ever come
    // Four distinct values stand for an earlier calibration, which an abandoned one must leave in
    // force.
    joystick.thresholds = {1, 2, 3, 4};
    m.host.pushKeys(200'000, {0x01, 0x81});

    EXPECT_FALSE(joystick.calibrateJoystick());
    // Without a stick the prompt still waits; it is the Escape at 200 ms that ends it.
    EXPECT_GE(m.pc.nowMicros(), 200'000u);
    EXPECT_EQ(m.host.promptStrips.size(), 1u);
    EXPECT_EQ(joystick.thresholds.left, 1);
    EXPECT_EQ(joystick.thresholds.down, 4);
}

TEST_F(JoystickTest, EscapeAtALaterPromptStartsNoGame) {
    m.host.at(100, 0.0f, 0.0f, true);
    m.host.at(150, 0.0f, 0.0f, false);
    m.host.pushKeys(400'000, {0x01, 0x81});
    joystick.thresholds = {1, 2, 3, 4};

    EXPECT_FALSE(joystick.calibrateJoystick());
    EXPECT_EQ(m.host.promptStrips.size(), 2u);
    // Readings are stored as each sample is taken, but thresholds change only after the third, so
    // an Escape in between leaves a new centre reading beside the old thresholds.
    EXPECT_EQ(joystick.readings.cX, readingAt(0.0f, Joystick::kAxisX));
    EXPECT_EQ(joystick.thresholds.left, 1);
    EXPECT_EQ(joystick.thresholds.right, 2);
}

TEST_F(JoystickTest, OtherKeysAtAPromptAreDropped) {
    m.host.pushKeys(50'000, {0x1E, 0x9E, 0x3B, 0xBB, 0x1C, 0x9C});  // a, F1, Enter
    m.host.at(100, 0.0f, 0.0f, true);
    m.host.at(150, 0.0f, 0.0f, false);

    EXPECT_TRUE(joystick.sampleJoystickPosition(StickPosition::centre));
    EXPECT_EQ(joystick.readings.cX, readingAt(0.0f, Joystick::kAxisX));
    // The keys are taken out of the BIOS buffer during the wait, so none is left for whatever
    // reads the keyboard next.
    EXPECT_THAT(m.typed(), IsEmpty());
}

}  // namespace
}  // namespace zarkon

#include "input/keyboard_handler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/input/pc_fixture.h"

namespace zarkon {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Machine = testing::PcOn<>;

constexpr std::uint8_t kNumLock = 0x20;

// The seven keys by their keyboard's own make codes, in flag order; each
// break code is the make code with bit 7 set.
struct HeldKey {
    const char* name;
    std::uint8_t make;
};
constexpr HeldKey kHeldKeys[] = {{"Up", 0x48},    {"Down", 0x50}, {"Left", 0x4B}, {"Right", 0x4D},
                                 {"Space", 0x39}, {"Ctrl", 0x1D}, {"Alt", 0x38}};

struct KeyboardHandlerTest : ::testing::Test {
    Machine m;
    KeyboardHandler keyboard{m.pc};

    std::array<std::uint8_t, 7> flags() const { return keyboard.keyFlags; }
};

TEST_F(KeyboardHandlerTest, HeldKeysKeepTheirFlagsIndependently) {
    keyboard.installKeyboardHandler();
    m.keys({0x48, 0x4B});  // Up and Left down
    EXPECT_THAT(flags(), ElementsAre(1, 0, 1, 0, 0, 0, 0));
    m.keys({0xC8});  // Up released
    EXPECT_THAT(flags(), ElementsAre(0, 0, 1, 0, 0, 0, 0));
    m.keys({0x48, 0x48, 0x48});  // typematic repeats only set the flag again
    EXPECT_THAT(flags(), ElementsAre(1, 0, 1, 0, 0, 0, 0));
    m.keys({0xCB, 0xC8});
    EXPECT_THAT(flags(), ElementsAre(0, 0, 0, 0, 0, 0, 0));
}

TEST_F(KeyboardHandlerTest, EachKeysMakeAndBreakDriveOnlyItsOwnFlag) {
    keyboard.installKeyboardHandler();
    for (std::size_t key = 0; key < 7; ++key) {
        m.keys({kHeldKeys[key].make});
        for (std::size_t other = 0; other < 7; ++other)
            EXPECT_EQ(keyboard.keyFlags[other], other == key ? 1 : 0)
                << kHeldKeys[key].name << " down, flag " << other;
        m.keys({static_cast<std::uint8_t>(kHeldKeys[key].make | 0x80)});
        EXPECT_THAT(flags(), ElementsAre(0, 0, 0, 0, 0, 0, 0)) << kHeldKeys[key].name << " up";
    }
}

TEST_F(KeyboardHandlerTest, GreyArrowsAndRightCtrlAltSetTheSameFlags) {
    keyboard.installKeyboardHandler();
    m.keys({0xE0, 0x48, 0xE0, 0x4D, 0xE0, 0x1D, 0xE0, 0x38});
    EXPECT_THAT(flags(), ElementsAre(1, 0, 0, 1, 0, 1, 1));
    m.keys({0xE0, 0xC8, 0xE0, 0xCD, 0xE0, 0x9D, 0xE0, 0xB8});
    EXPECT_THAT(flags(), ElementsAre(0, 0, 0, 0, 0, 0, 0));
    // The prefixes went on to the BIOS, the arrows did not: nothing was typed.
    EXPECT_THAT(m.typed(), IsEmpty());
}

TEST_F(KeyboardHandlerTest, HandledKeysNeverReachTheBiosBuffer) {
    keyboard.installKeyboardHandler();
    for (const HeldKey& key : kHeldKeys) {
        m.keys({key.make, static_cast<std::uint8_t>(key.make | 0x80)});
        EXPECT_THAT(m.typed(), IsEmpty()) << key.name;
    }
    EXPECT_EQ(m.pc.biosKeyboardFlags() & 0x0C, 0) << "Ctrl and Alt left no shift state";

    // Without the handler the same Space is typed.
    keyboard.removeKeyboardHandler();
    m.keys({0x39, 0xB9});
    EXPECT_THAT(m.typed(), ElementsAre(' '));
}

TEST_F(KeyboardHandlerTest, OtherKeysGoOnToTheBios) {
    keyboard.installKeyboardHandler();
    m.keys({0x01, 0x81});  // Escape, for the frame loop's test
    m.keys({0x1E, 0x9E});  // a
    m.keys({0x3B, 0xBB});  // F1: an extended key, 0 then its scan code
    m.keys({0x1C, 0x9C});  // Enter
    EXPECT_THAT(m.typed(), ElementsAre(27, 'a', 0, 0x3B, 13));
    EXPECT_THAT(flags(), ElementsAre(0, 0, 0, 0, 0, 0, 0));
}

TEST_F(KeyboardHandlerTest, UnhandledCodesReachThePreviousHandlerExactly) {
    std::vector<std::uint8_t> seen;
    m.pc.setVector(9, [&] { seen.push_back(m.pc.in(0x60)); });
    keyboard.installKeyboardHandler();
    m.keys({0xE0, 0x48, 0x1E, 0x9E, 0x4B, 0xCB, 0xFA, 0x01});
    EXPECT_THAT(seen, ElementsAre(0xE0, 0x1E, 0x9E, 0xFA, 0x01));
}

// Each scan code is acknowledged once (a pulse of port B's bit 7, the other
// bits left as they were) and ended once at the interrupt controller, whether
// the game's handler serves it or passes it on to the BIOS.
TEST_F(KeyboardHandlerTest, EveryCodeIsAcknowledgedAndEndedOnceAndPortBIsLeftAsItWas) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> codes;
    };
    const Case cases[] = {
        {"Space down and up (the handler's own)", {0x39, 0xB9}},
        {"every key of the handler",
         {0x48, 0xC8, 0x50, 0xD0, 0x4B, 0xCB, 0x4D, 0xCD, 0x1D, 0x9D, 0x38, 0xB8}},
        {"a letter (the BIOS's)", {0x1E, 0x9E}},
        {"a grey arrow: prefix to the BIOS, arrow to the handler", {0xE0, 0x50, 0xE0, 0xD0}},
    };
    for (const Case& c : cases) {
        Machine fresh;
        KeyboardHandler handler{fresh.pc};
        fresh.pc.out(0x61, 0x4C);
        handler.installKeyboardHandler();
        for (std::uint8_t code : c.codes) fresh.host.pushKeys(fresh.pc.nowMicros(), {code});
        fresh.pc.delay(0);
        EXPECT_EQ(fresh.pc.keyboardAcknowledgePulses(), c.codes.size()) << c.what;
        EXPECT_EQ(fresh.pc.endOfInterrupts(), c.codes.size()) << c.what;
        EXPECT_EQ(fresh.pc.in(0x61), 0x4C) << c.what;
    }
}

TEST_F(KeyboardHandlerTest, CtrlBreakAndCtrlCDoNothingWhileInstalled) {
    int breaks = 0;
    m.pc.setVector(0x1B, [&] { ++breaks; });
    m.pc.setVector(0x23, [&] { ++breaks; });
    keyboard.installKeyboardHandler();

    m.keys({0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D});  // Ctrl-Break
    m.keys({0x1D, 0x2E, 0xAE, 0x9D});              // Ctrl-C
    m.pc.getVector(0x1B)();
    m.pc.getVector(0x23)();
    EXPECT_EQ(breaks, 0);

    keyboard.removeKeyboardHandler();
    m.keys({0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D});
    EXPECT_EQ(breaks, 1);  // the BIOS reached the restored Ctrl-Break vector
    m.pc.getVector(0x23)();
    EXPECT_EQ(breaks, 2);
}

struct NumLockCase {
    bool onBefore;
    std::uint8_t otherBits;
};

class NumLockTest : public KeyboardHandlerTest,
                    public ::testing::WithParamInterface<NumLockCase> {};

TEST_P(NumLockTest, OffWhileInstalledAndRestoredOnlyWhenItWasOn) {
    const auto [onBefore, otherBits] = GetParam();
    const auto before = static_cast<std::uint8_t>(otherBits | (onBefore ? kNumLock : 0));
    m.pc.biosKeyboardFlags() = before;

    keyboard.installKeyboardHandler();
    EXPECT_EQ(m.pc.biosKeyboardFlags(), otherBits);
    keyboard.removeKeyboardHandler();
    EXPECT_EQ(m.pc.biosKeyboardFlags(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumLockTest,
                         ::testing::Values(NumLockCase{true, 0x00}, NumLockCase{false, 0x00},
                                           NumLockCase{true, 0x50}, NumLockCase{false, 0x50}));

TEST_F(KeyboardHandlerTest, InstallClearsTheFlagsAndRemoveKeepsThem) {
    keyboard.installKeyboardHandler();
    m.keys({0x48, 0x39});
    keyboard.removeKeyboardHandler();
    EXPECT_THAT(flags(), ElementsAre(1, 0, 0, 0, 1, 0, 0));

    // A key still held at install reads as released until it sends again.
    keyboard.installKeyboardHandler();
    EXPECT_THAT(flags(), ElementsAre(0, 0, 0, 0, 0, 0, 0));
    m.keys({0x48});
    EXPECT_THAT(flags(), ElementsAre(1, 0, 0, 0, 0, 0, 0));
}

TEST_F(KeyboardHandlerTest, RemoveGivesTheKeysBackToTheBios) {
    keyboard.installKeyboardHandler();
    keyboard.removeKeyboardHandler();
    EXPECT_FALSE(keyboard.installed());
    m.keys({0x48, 0xC8, 0x1E, 0x9E});
    EXPECT_THAT(flags(), ElementsAre(0, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(m.typed(), ElementsAre('8', 'a'));  // Num Lock is back on
}

TEST_F(KeyboardHandlerTest, SecondInstallKeepsTheBiosHandlerBehindIt) {
    m.pc.biosKeyboardFlags() = kNumLock;
    keyboard.installKeyboardHandler();
    m.keys({0x48});
    keyboard.installKeyboardHandler();
    EXPECT_THAT(flags(), ElementsAre(0, 0, 0, 0, 0, 0, 0));

    // Letters still reach the BIOS, and one remove restores everything.
    m.keys({0x1E, 0x9E});
    EXPECT_THAT(m.typed(), ElementsAre('a'));
    keyboard.removeKeyboardHandler();
    EXPECT_EQ(m.pc.biosKeyboardFlags(), kNumLock);
    m.keys({0x39, 0xB9});
    EXPECT_THAT(m.typed(), ElementsAre(' '));
    EXPECT_THAT(flags(), ElementsAre(0, 0, 0, 0, 0, 0, 0));
}

TEST_F(KeyboardHandlerTest, RemoveWithoutInstallLeavesTheVectorsAlone) {
    keyboard.removeKeyboardHandler();
    m.keys({0x1E, 0x9E});
    EXPECT_THAT(m.typed(), ElementsAre('a'));
}

}  // namespace
}  // namespace zarkon

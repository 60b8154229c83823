#include "input/keyboard_handler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string_view>

#include "tests/input/pc_rig.h"

namespace zarkon {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::PcRig;

constexpr std::uint8_t kNumLock = 0x20;

// The seven keys in flag order, by their names in the key table: the arrows
// of the keypad (the keyboard the game was made for had no others), Space,
// the left Ctrl and Alt.
constexpr std::string_view kHeldKeys[] = {"Numpad8", "Numpad2",     "Numpad4", "Numpad6",
                                          "Space",   "ControlLeft", "AltLeft"};

struct KeyboardHandlerTest : ::testing::Test {
    PcRig<> m;
    KeyboardHandler keyboard{m.pc};

    std::array<std::uint8_t, 7> flags() const { return keyboard.keyFlags; }
};

TEST_F(KeyboardHandlerTest, HeldKeysKeepTheirFlagsIndependently) {
    keyboard.installKeyboardHandler();
    m.press({"Numpad8", "Numpad4"});  // Up and Left down
    EXPECT_THAT(flags(), ElementsAre(1, 0, 1, 0, 0, 0, 0));
    m.release({"Numpad8"});
    EXPECT_THAT(flags(), ElementsAre(0, 0, 1, 0, 0, 0, 0));
    m.press({"Numpad8", "Numpad8", "Numpad8"});  // typematic repeats only set the flag again
    EXPECT_THAT(flags(), ElementsAre(1, 0, 1, 0, 0, 0, 0));
    m.release({"Numpad4", "Numpad8"});
    EXPECT_THAT(flags(), ElementsAre(0, 0, 0, 0, 0, 0, 0));
}

TEST_F(KeyboardHandlerTest, EachKeysMakeAndBreakDriveOnlyItsOwnFlag) {
    keyboard.installKeyboardHandler();
    for (std::size_t key = 0; key < 7; ++key) {
        m.press({kHeldKeys[key]});
        for (std::size_t other = 0; other < 7; ++other)
            EXPECT_EQ(keyboard.keyFlags[other], other == key ? 1 : 0)
                << kHeldKeys[key] << " down, flag " << other;
        m.release({kHeldKeys[key]});
        EXPECT_THAT(flags(), ElementsAre(0, 0, 0, 0, 0, 0, 0)) << kHeldKeys[key] << " up";
    }
}

TEST_F(KeyboardHandlerTest, GreyArrowsAndRightCtrlAltSetTheSameFlags) {
    keyboard.installKeyboardHandler();
    m.press({"ArrowUp", "ArrowRight", "ControlRight", "AltRight"});
    EXPECT_THAT(flags(), ElementsAre(1, 0, 0, 1, 0, 1, 1));
    m.release({"ArrowUp", "ArrowRight", "ControlRight", "AltRight"});
    EXPECT_THAT(flags(), ElementsAre(0, 0, 0, 0, 0, 0, 0));
    // The prefixes went on to the BIOS, the arrows did not: nothing was typed.
    EXPECT_THAT(m.typed(), IsEmpty());
}

TEST_F(KeyboardHandlerTest, HandledKeysNeverReachTheBiosBuffer) {
    keyboard.installKeyboardHandler();
    for (std::string_view key : kHeldKeys) {
        m.tap({key});
        EXPECT_THAT(m.typed(), IsEmpty()) << key;
    }
    EXPECT_EQ(m.pc.biosKeyboardFlags() & 0x0C, 0) << "Ctrl and Alt left no shift state";

    // Without the handler the same Space is typed.
    keyboard.removeKeyboardHandler();
    m.tap({"Space"});
    EXPECT_THAT(m.typed(), ElementsAre(' '));
}

TEST_F(KeyboardHandlerTest, OtherKeysGoOnToTheBios) {
    keyboard.installKeyboardHandler();
    m.tap({"Escape"});  // for the frame loop's test
    m.tap({"KeyA"});
    m.tap({"F1"});  // an extended key: 0, then its scan code
    m.tap({"Enter"});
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
        PcRig<> fresh;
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
    m.tap({"Space"});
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

// The window's keys as the game's keyboard: set-1 codes, typematic repeats,
// the host's own keys and focus changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_key_names.h"
#include "platform/sdl/sdl_key_translator.h"

namespace zarkon {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct KeyCase {
    SDL_Scancode key;
    Bytes make;
    Bytes brk;
};

TEST(ScanCodes, KeysSendTheirSet1MakeAndBreakCodes) {
    const KeyCase cases[] = {
        // the game's seven held keys
        {SDL_SCANCODE_UP, {0xE0, 0x48}, {0xE0, 0xC8}},
        {SDL_SCANCODE_DOWN, {0xE0, 0x50}, {0xE0, 0xD0}},
        {SDL_SCANCODE_LEFT, {0xE0, 0x4B}, {0xE0, 0xCB}},
        {SDL_SCANCODE_RIGHT, {0xE0, 0x4D}, {0xE0, 0xCD}},
        {SDL_SCANCODE_SPACE, {0x39}, {0xB9}},
        {SDL_SCANCODE_LCTRL, {0x1D}, {0x9D}},
        {SDL_SCANCODE_RCTRL, {0xE0, 0x1D}, {0xE0, 0x9D}},
        {SDL_SCANCODE_LALT, {0x38}, {0xB8}},
        {SDL_SCANCODE_RALT, {0xE0, 0x38}, {0xE0, 0xB8}},
        // the keypad arrows drive the same flags without the prefix
        {SDL_SCANCODE_KP_8, {0x48}, {0xC8}},
        {SDL_SCANCODE_KP_2, {0x50}, {0xD0}},
        {SDL_SCANCODE_KP_4, {0x4B}, {0xCB}},
        {SDL_SCANCODE_KP_6, {0x4D}, {0xCD}},
        // menus, screens and typing
        {SDL_SCANCODE_ESCAPE, {0x01}, {0x81}},
        {SDL_SCANCODE_RETURN, {0x1C}, {0x9C}},
        {SDL_SCANCODE_KP_ENTER, {0xE0, 0x1C}, {0xE0, 0x9C}},
        {SDL_SCANCODE_KP_DIVIDE, {0xE0, 0x35}, {0xE0, 0xB5}},
        {SDL_SCANCODE_SLASH, {0x35}, {0xB5}},
        {SDL_SCANCODE_BACKSPACE, {0x0E}, {0x8E}},
        {SDL_SCANCODE_TAB, {0x0F}, {0x8F}},
        {SDL_SCANCODE_LSHIFT, {0x2A}, {0xAA}},
        {SDL_SCANCODE_RSHIFT, {0x36}, {0xB6}},
        {SDL_SCANCODE_A, {0x1E}, {0x9E}},
        {SDL_SCANCODE_M, {0x32}, {0xB2}},
        {SDL_SCANCODE_Z, {0x2C}, {0xAC}},
        {SDL_SCANCODE_1, {0x02}, {0x82}},
        {SDL_SCANCODE_0, {0x0B}, {0x8B}},
        {SDL_SCANCODE_F1, {0x3B}, {0xBB}},
        {SDL_SCANCODE_F9, {0x43}, {0xC3}},
        {SDL_SCANCODE_F10, {0x44}, {0xC4}},
        {SDL_SCANCODE_F11, {0x57}, {0xD7}},
        {SDL_SCANCODE_F12, {0x58}, {0xD8}},
        {SDL_SCANCODE_NUMLOCKCLEAR, {0x45}, {0xC5}},
        {SDL_SCANCODE_CAPSLOCK, {0x3A}, {0xBA}},
        {SDL_SCANCODE_HOME, {0xE0, 0x47}, {0xE0, 0xC7}},
        {SDL_SCANCODE_END, {0xE0, 0x4F}, {0xE0, 0xCF}},
        {SDL_SCANCODE_PAGEUP, {0xE0, 0x49}, {0xE0, 0xC9}},
        {SDL_SCANCODE_PAGEDOWN, {0xE0, 0x51}, {0xE0, 0xD1}},
        {SDL_SCANCODE_INSERT, {0xE0, 0x52}, {0xE0, 0xD2}},
        {SDL_SCANCODE_DELETE, {0xE0, 0x53}, {0xE0, 0xD3}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scan code " << int(c.key));
        const auto key = set1Key(c.key);
        ASSERT_TRUE(key.has_value());
        Bytes make, brk;
        appendMake(*key, make);
        appendBreak(*key, brk);
        EXPECT_EQ(make, c.make);
        EXPECT_EQ(brk, c.brk);
    }
}

TEST(ScanCodes, EveryPositionHasItsOwnCode) {
    // A slip in the table shows up as two keys sending the same code. Only
    // the ISO key beside Enter shares the backslash key's code, as it does
    // on a real keyboard.
    std::map<std::pair<std::uint8_t, bool>, std::set<SDL_Scancode>> byCode;
    for (const SdlKeyName& e : kSdlKeyNames) {
        const auto set1 = set1Key(e.key);
        ASSERT_TRUE(set1.has_value()) << int(e.key);
        byCode[{set1->make, set1->extended}].insert(e.key);
    }
    for (const auto& [code, keys] : byCode) {
        if (code == std::pair<std::uint8_t, bool>{0x2B, false}) {
            EXPECT_EQ(keys, (std::set{SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_NONUSHASH}));
            continue;
        }
        EXPECT_EQ(keys.size(), 1u) << "code " << int(code.first) << " is sent by scan code "
                                   << int(*keys.begin()) << " and others";
    }
}

TEST(ScanCodes, KeysThePcKeyboardLacksSendNothing) {
    for (SDL_Scancode key : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_PAUSE,
                             SDL_SCANCODE_LGUI, SDL_SCANCODE_AUDIOMUTE, SDL_NUM_SCANCODES})
        EXPECT_FALSE(set1Key(key).has_value()) << int(key);
}

class KeyTranslatorTest : public ::testing::Test {
protected:
    HostKey down(SDL_Scancode key, bool repeat = false) { return keys.keyDown(key, repeat, out); }
    void up(SDL_Scancode key) { keys.keyUp(key, out); }
    Bytes take() { return std::exchange(out, {}); }

    SdlKeyTranslator keys;
    Bytes out;
};

TEST_F(KeyTranslatorTest, HeldKeysRepeatTheirMakeCodeUntilReleased) {
    EXPECT_EQ(down(SDL_SCANCODE_UP), HostKey::none);
    down(SDL_SCANCODE_LEFT);
    down(SDL_SCANCODE_UP, true);
    down(SDL_SCANCODE_UP, true);
    EXPECT_EQ(take(), (Bytes{0xE0, 0x48, 0xE0, 0x4B, 0xE0, 0x48, 0xE0, 0x48}));
    up(SDL_SCANCODE_UP);
    EXPECT_EQ(take(), (Bytes{0xE0, 0xC8}));
    EXPECT_FALSE(keys.heldByGame(SDL_SCANCODE_UP));
    EXPECT_TRUE(keys.heldByGame(SDL_SCANCODE_LEFT));
    // A repeat of a key the game has not seen go down stays away from it.
    down(SDL_SCANCODE_SPACE, true);
    up(SDL_SCANCODE_SPACE);
    EXPECT_EQ(take(), Bytes{});
}

TEST_F(KeyTranslatorTest, AltEnterTogglesFullScreenAndLetsGoOfAlt) {
    down(SDL_SCANCODE_LALT);
    EXPECT_EQ(take(), Bytes{0x38});
    EXPECT_EQ(down(SDL_SCANCODE_RETURN), HostKey::toggleFullScreen);
    EXPECT_EQ(take(), Bytes{0xB8});  // the game's Alt is up, Enter never came
    EXPECT_EQ(down(SDL_SCANCODE_RETURN, true), HostKey::none);
    down(SDL_SCANCODE_LALT, true);
    up(SDL_SCANCODE_RETURN);
    // Alt still held: a second Alt+Enter switches back.
    EXPECT_EQ(down(SDL_SCANCODE_RETURN), HostKey::toggleFullScreen);
    up(SDL_SCANCODE_RETURN);
    up(SDL_SCANCODE_LALT);
    EXPECT_EQ(take(), Bytes{});

    down(SDL_SCANCODE_RALT);
    EXPECT_EQ(down(SDL_SCANCODE_RETURN), HostKey::toggleFullScreen);
    EXPECT_EQ(take(), (Bytes{0xE0, 0x38, 0xE0, 0xB8}));
    up(SDL_SCANCODE_RETURN);
    up(SDL_SCANCODE_RALT);

    // Enter on its own, or keypad Enter without Alt, is the game's.
    EXPECT_EQ(down(SDL_SCANCODE_RETURN), HostKey::none);
    up(SDL_SCANCODE_RETURN);
    EXPECT_EQ(down(SDL_SCANCODE_KP_ENTER), HostKey::none);
    up(SDL_SCANCODE_KP_ENTER);
    EXPECT_EQ(take(), (Bytes{0x1C, 0x9C, 0xE0, 0x1C, 0xE0, 0x9C}));
    // Alt with keypad Enter switches too.
    down(SDL_SCANCODE_LALT);
    EXPECT_EQ(down(SDL_SCANCODE_KP_ENTER), HostKey::toggleFullScreen);
    EXPECT_EQ(take(), (Bytes{0x38, 0xB8}));
}

TEST_F(KeyTranslatorTest, F12AndF11AreTheWindowsOncePerPress) {
    for (auto [key, action] : {std::pair{SDL_SCANCODE_F12, HostKey::screenshot},
                               std::pair{SDL_SCANCODE_F11, HostKey::mute}}) {
        EXPECT_EQ(down(key), action);
        EXPECT_EQ(down(key, true), HostKey::none);
        up(key);
        EXPECT_EQ(take(), Bytes{});
        EXPECT_EQ(down(key), action);
        up(key);
    }
}

TEST_F(KeyTranslatorTest, LosingFocusReleasesEveryHeldKey) {
    down(SDL_SCANCODE_UP);
    down(SDL_SCANCODE_SPACE);
    down(SDL_SCANCODE_RCTRL);
    take();
    keys.releaseAll(out);
    Bytes released = take();
    EXPECT_EQ(released.size(), 5u);
    for (Bytes expected : {Bytes{0xE0, 0xC8}, Bytes{0xB9}, Bytes{0xE0, 0x9D}})
        EXPECT_NE(std::search(released.begin(), released.end(), expected.begin(), expected.end()),
                  released.end());
    // Their key-ups and repeats, if they come after all, change nothing.
    down(SDL_SCANCODE_SPACE, true);
    up(SDL_SCANCODE_UP);
    up(SDL_SCANCODE_SPACE);
    EXPECT_EQ(take(), Bytes{});
    // Alt is no longer known to be down, so Enter is the game's again.
    down(SDL_SCANCODE_LALT);
    keys.releaseAll(out);
    EXPECT_EQ(down(SDL_SCANCODE_RETURN), HostKey::none);
}

}  // namespace
}  // namespace zarkon

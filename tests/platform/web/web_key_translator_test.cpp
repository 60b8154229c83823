#include "platform/web/web_key_translator.h"

#include <gtest/gtest.h>

namespace zarkon {
namespace {

using Codes = std::vector<std::uint8_t>;

TEST(WebKeyTranslator, PressAndReleaseSendSet1CodesWithThePrefixForGreyKeys) {
    struct Case {
        const char* code;
        Codes make, brk;
    };
    const Case cases[] = {
        {"KeyA", {0x1E}, {0x9E}},
        {"Space", {0x39}, {0xB9}},
        {"ControlLeft", {0x1D}, {0x9D}},
        {"ControlRight", {0xE0, 0x1D}, {0xE0, 0x9D}},
        {"ArrowUp", {0xE0, 0x48}, {0xE0, 0xC8}},
        {"Numpad8", {0x48}, {0xC8}},
        {"NumpadEnter", {0xE0, 0x1C}, {0xE0, 0x9C}},
        {"F10", {0x44}, {0xC4}},
    };
    for (const auto& c : cases) {
        WebKeyTranslator keys;
        Codes out;
        keys.keyDown(c.code, false, {}, out);
        EXPECT_EQ(out, c.make) << c.code;
        out.clear();
        keys.keyUp(c.code, out);
        EXPECT_EQ(out, c.brk) << c.code;
    }
}

TEST(WebKeyTranslator, RepeatsAreMakeCodesOfHeldKeysOnly) {
    WebKeyTranslator keys;
    Codes out;
    keys.keyDown("ArrowLeft", false, {}, out);
    keys.keyDown("ArrowLeft", true, {}, out);
    keys.keyDown("ArrowLeft", true, {}, out);
    EXPECT_EQ(out, (Codes{0xE0, 0x4B, 0xE0, 0x4B, 0xE0, 0x4B}));

    // Held down before the canvas had the keys: its repeats never reach the game.
    out.clear();
    keys.keyDown("KeyQ", true, {}, out);
    keys.keyUp("KeyQ", out);
    EXPECT_TRUE(out.empty());
}

TEST(WebKeyTranslator, LosingFocusReleasesEveryHeldKeyOnce) {
    WebKeyTranslator keys;
    Codes out;
    keys.keyDown("Space", false, {}, out);
    keys.keyDown("ArrowUp", false, {}, out);
    out.clear();
    keys.releaseAll(out);
    EXPECT_EQ(out, (Codes{0xE0, 0xC8, 0xB9}));
    EXPECT_FALSE(keys.heldByGame("Space"));
    EXPECT_FALSE(keys.heldByGame("ArrowUp"));
    out.clear();
    keys.keyUp("Space", out);  // its real key-up arrives later: nothing more
    keys.keyDown("ArrowUp", true, {}, out);
    EXPECT_TRUE(out.empty());
}

TEST(WebKeyTranslator, KeysThePcLacksAreIgnored) {
    WebKeyTranslator keys;
    Codes out;
    keys.keyDown("MetaLeft", false, {}, out);
    keys.keyDown("AudioVolumeUp", false, {}, out);
    keys.keyDown("", false, {}, out);
    EXPECT_TRUE(out.empty());
}

TEST(WebKeyTranslator, OnlyTheGamesKeysAreKeptFromTheBrowser) {
    struct Case {
        const char* code;
        DomModifiers modifiers;
        bool kept;
    };
    const Case cases[] = {
        {"ArrowDown", {}, true},
        {"Space", {}, true},
        {"ControlLeft", {}, true},
        {"Escape", {}, true},
        {"Enter", {}, true},
        {"F9", {}, true},
        {"F10", {}, true},
        {"KeyJ", {}, true},
        // the browser's own: reload, full screen, shortcuts with a letter
        {"F5", {}, false},
        {"F11", {}, false},
        {"F12", {}, false},
        {"Tab", {}, false},
        {"KeyR", {true, false, false}, false},
        {"KeyL", {false, true, false}, false},
        {"KeyW", {false, false, true}, false},
    };
    for (const auto& c : cases) {
        WebKeyTranslator keys;
        Codes out;
        EXPECT_EQ(keys.keyDown(c.code, false, c.modifiers, out), c.kept) << c.code;
        // The browser's keys still reach the game as keys.
        EXPECT_FALSE(out.empty()) << c.code;
    }
}

}  // namespace
}  // namespace zarkon

namespace zarkon {
namespace {

// The page's keys follow the player's bindings, as the window's do, and
// bring the character KeyboardEvent.key names.
TEST(DomKeyBindings, BoundKeysSendTheGameKeysAndTypedKeysTheirCharacter) {
    KeyBindings bindings;
    std::string problem;
    ASSERT_TRUE(bindings.set("fire", "KeyX", problem)) << problem;
    WebKeyTranslator keys(bindings);
    std::vector<std::uint8_t> out, characters;
    // AZERTY: the key at the US Q types "a"; at the US A, "q".
    EXPECT_TRUE(keys.keyDown("KeyQ", "a", false, {}, out, characters));
    EXPECT_TRUE(keys.keyDown("KeyA", "Q", false, {}, out, characters));  // with Shift
    // Bound to fire, X is Space (and Space's own character), and the page keeps it.
    EXPECT_TRUE(keys.keyDown("KeyX", "x", false, {}, out, characters));
    keys.keyDown("Digit2", "\xC3\xA9", false, {}, out, characters);  // é: none
    characters.resize(out.size(), 0);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0x10, 0x1E, 0x39, 0x03}));
    EXPECT_EQ(characters, (std::vector<std::uint8_t>{'a', 'Q', 0, 0}));
    // Space was fire's own key and presses nothing now.
    out.clear();
    keys.keyDown("Space", " ", false, {}, out, characters);
    EXPECT_TRUE(out.empty());
    keys.keyUp("KeyX", out);
    EXPECT_EQ(out, std::vector<std::uint8_t>{0xB9});
}

TEST(DomKeyBindings, CharactersOfKeys) {
    EXPECT_EQ(characterOfKey("a"), 'a');
    EXPECT_EQ(characterOfKey("Z"), 'Z');
    EXPECT_EQ(characterOfKey(" "), ' ');
    EXPECT_EQ(characterOfKey("Enter"), 0);
    EXPECT_EQ(characterOfKey("Dead"), 0);
    EXPECT_EQ(characterOfKey("\xC3\xBC"), 0);  // ü
    EXPECT_EQ(characterOfKey(""), 0);
}

}  // namespace
}  // namespace zarkon

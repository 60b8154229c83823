/*
 * Checks the two ways from script text to a key: keyByName() for the names used by commands, and
 * keyForCharacter() for typed text. The first leads on to appendScanCodes(), which turns a key
 * into the bytes a keyboard sends for a press or a release. The second also says whether Shift is
 * needed, and leaves pressing it to the caller. Unknown input gives an empty result from both.
 */
#include "platform/headless/headless_key_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarkon {
namespace {

// An unknown name fails the test and gives no bytes, without reading the empty result.
std::vector<std::uint8_t> sent(std::string_view name, bool release) {
    std::vector<std::uint8_t> out;
    auto key = keyByName(name);
    EXPECT_TRUE(key) << name;
    if (key) appendScanCodes(*key, release, out);
    return out;
}

TEST(KeyNames, EveryNamedKeySendsItsSetOneCodes) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> make;
        std::vector<std::uint8_t> brk;
    };
    // A release is the press code with the top bit set: 0x1E becomes 0x9E. The arrows carry the
    // prefix 0xE0 in both, and the bit is set only in the byte after it.
    const Case cases[] = {
        {"Up", {0xE0, 0x48}, {0xE0, 0xC8}},
        {"Down", {0xE0, 0x50}, {0xE0, 0xD0}},
        {"Left", {0xE0, 0x4B}, {0xE0, 0xCB}},
        {"Right", {0xE0, 0x4D}, {0xE0, 0xCD}},
        {"Space", {0x39}, {0xB9}},
        {"Ctrl", {0x1D}, {0x9D}},
        {"Alt", {0x38}, {0xB8}},
        {"Enter", {0x1C}, {0x9C}},
        {"Escape", {0x01}, {0x81}},
        {"Backspace", {0x0E}, {0x8E}},
        {"Tab", {0x0F}, {0x8F}},
        {"F1", {0x3B}, {0xBB}},
        {"F9", {0x43}, {0xC3}},
        {"F10", {0x44}, {0xC4}},
        {"F11", {0x57}, {0xD7}},
        {"F12", {0x58}, {0xD8}},
        {"NumLock", {0x45}, {0xC5}},
        {"Shift", {0x2A}, {0xAA}},
        {"A", {0x1E}, {0x9E}},
        {"z", {0x2C}, {0xAC}},
        {"M", {0x32}, {0xB2}},
        {"1", {0x02}, {0x82}},
        {"0", {0x0B}, {0x8B}},
        {"9", {0x0A}, {0x8A}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sent(c.name, false), c.make) << c.name;
        EXPECT_EQ(sent(c.name, true), c.brk) << c.name;
    }
}

TEST(KeyNames, NamesAreReadInAnyCase) {
    EXPECT_EQ(keyByName("escape"), keyByName("Escape"));
    EXPECT_EQ(keyByName("NUMLOCK"), keyByName("NumLock"));
    EXPECT_EQ(keyByName("f12"), keyByName("F12"));
    EXPECT_EQ(keyByName("q"), keyByName("Q"));
}

TEST(KeyNames, UnknownNamesAreNotKeys) {
    // F0 and F13 lie just outside the function keys, Upp and AB begin with valid names, and the
    // trailing space in the last one shows that names are not trimmed here.
    for (const char* name : {"", "Foo", "F13", "F0", "Upp", "AB", "-", " ", "Enter "}) {
        EXPECT_FALSE(keyByName(name)) << "'" << name << "'";
    }
}

TEST(KeyNames, CharactersAreTypedOnTheirUsKeys) {
    struct Case {
        char c;
        std::uint8_t make;
        bool shifted;
    };
    // Characters that share a key come as pairs with one code: 1 and ! are both 0x02 and differ
    // only in Shift.
    const Case cases[] = {
        {'a', 0x1E, false}, {'A', 0x1E, true},   {'q', 0x10, false}, {'P', 0x19, true},
        {'1', 0x02, false}, {'!', 0x02, true},   {'0', 0x0B, false}, {')', 0x0B, true},
        {' ', 0x39, false}, {'-', 0x0C, false},  {'_', 0x0C, true},  {'=', 0x0D, false},
        {'+', 0x0D, true},  {'.', 0x34, false},  {'>', 0x34, true},  {'/', 0x35, false},
        {'?', 0x35, true},  {'\'', 0x28, false}, {'"', 0x28, true},  {'`', 0x29, false},
        {'~', 0x29, true},  {'\\', 0x2B, false}, {'|', 0x2B, true},  {'#', 0x04, true},
    };
    for (const auto& c : cases) {
        auto typed = keyForCharacter(c.c);
        ASSERT_TRUE(typed) << c.c;
        EXPECT_EQ(typed->key.make, c.make) << c.c;
        EXPECT_FALSE(typed->key.extended) << c.c;
        EXPECT_EQ(typed->shifted, c.shifted) << c.c;
    }
    // Tab and Enter exist as named keys, but their control characters cannot be typed. Where char
    // is signed, 0xE9 is negative, so it also tries a value below zero.
    for (char c : {'\t', '\n', '\0', '\x7F', static_cast<char>(0xE9)}) {
        EXPECT_FALSE(keyForCharacter(c)) << static_cast<int>(c);
    }
}

}  // namespace
}  // namespace zarkon

/*
 * Guards the table of PC keys in two ways: a sweep over all its entries for clashes, and a sample
 * of keys whose emitted bytes are spelled out. The sample also holds appendMake, appendBreak and
 * the flag-driven appendScanCodes to the same output. Lookup through pcKey is exact, unlike a
 * lookup that forgives case.
 */
#include "platform/host_common/key_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zarkon {
namespace {

TEST(KeyTable, EveryKeyHasItsOwnNameAndCode) {
    // A slip in the table shows up as two keys sending the same code, a code
    // that would read as a break, or a name given twice.
    std::set<std::string_view> names;
    // The prefix is part of the identity: Numpad8 and ArrowUp share make code 0x48 and differ only
    // in being extended.
    std::map<std::pair<std::uint8_t, bool>, std::string_view> byCode;
    for (const PcKey& key : kPcKeys) {
        EXPECT_TRUE(names.insert(key.name).second) << key.name << " twice";
        EXPECT_NE(key.set1.make, 0) << key.name;
        EXPECT_LT(key.set1.make, kBreakBit) << key.name;
        // A failed emplace leaves the first entry in place and points at it, so the message can
        // name the key that already holds the code.
        const auto [at, fresh] =
            byCode.emplace(std::pair{key.set1.make, key.set1.extended}, key.name);
        EXPECT_TRUE(fresh) << key.name << " sends the code of " << at->second;
    }
}

TEST(KeyTable, KeysSendMakeAndBreakWithThePrefixOfTheGreyKeys) {
    struct Case {
        std::string_view name;
        std::vector<std::uint8_t> make;
        std::vector<std::uint8_t> brk;
    };
    const Case cases[] = {
        {"ArrowUp", {0xE0, 0x48}, {0xE0, 0xC8}},
        {"Numpad8", {0x48}, {0xC8}},
        {"ControlLeft", {0x1D}, {0x9D}},
        {"ControlRight", {0xE0, 0x1D}, {0xE0, 0x9D}},
        {"NumpadEnter", {0xE0, 0x1C}, {0xE0, 0x9C}},
        {"Escape", {0x01}, {0x81}},
        {"KeyA", {0x1E}, {0x9E}},
        {"F12", {0x58}, {0xD8}},
        {"IntlBackslash", {0x56}, {0xD6}},
    };
    for (const Case& c : cases) {
        const auto key = pcKey(c.name);
        ASSERT_TRUE(key.has_value()) << c.name;
        std::vector<std::uint8_t> make, brk, viaFlag;
        appendMake(*key, make);
        appendBreak(*key, brk);
        EXPECT_EQ(make, c.make) << c.name;
        EXPECT_EQ(brk, c.brk) << c.name;
        appendScanCodes(*key, false, viaFlag);
        appendScanCodes(*key, true, viaFlag);
        // Both calls above append to one list, so the expected value is make followed by break.
        // Joining them here changes make, so its own check has to come first.
        make.insert(make.end(), brk.begin(), brk.end());
        EXPECT_EQ(viaFlag, make) << c.name;
    }
}

TEST(KeyTable, NamesAreExactAndKeysThePcLacksAreNone) {
    for (std::string_view name : {"", "arrowup", "Key A", "MetaLeft", "PrintScreen", "Pause"})
        EXPECT_FALSE(pcKey(name).has_value()) << "'" << name << "'";
}

}  // namespace
}  // namespace zarkon

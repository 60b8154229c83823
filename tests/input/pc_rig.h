// The input tests' rig: a fresh PC (no Machine: these tests build only the
// part they test on it) on a scratch game directory, with a test host for
// its input and keys named as in the key table.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/game_files/game_directory.h"
#include "platform/host_common/key_table.h"
#include "platform/pc/pc.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_host.h"

namespace zarkon::testing {

// The set-1 bytes of the named keys going down (or up).
inline std::vector<std::uint8_t> codesOf(std::initializer_list<std::string_view> names,
                                         bool release) {
    std::vector<std::uint8_t> codes;
    for (std::string_view name : names) {
        const auto key = pcKey(name);
        if (!key) {
            ADD_FAILURE() << "no key named " << name << " in the key table";
            continue;
        }
        if (key->extended) codes.push_back(kExtendedPrefix);
        codes.push_back(static_cast<std::uint8_t>(key->make | (release ? kBreakBit : 0)));
    }
    return codes;
}

template <typename HostT = TestHost>
struct PcRig {
    ScratchDirectory scratch{"input"};
    GameDirectory files{scratch.path()};
    HostT host;
    Pc pc{host, files};

    PcRig() { host.quitAtMicros = 60'000'000; }  // nothing here should wait a minute

    // The codes arrive now and are served at once.
    void keys(std::initializer_list<std::uint8_t> codes) { keys(std::vector<std::uint8_t>(codes)); }
    void keys(const std::vector<std::uint8_t>& codes) {
        for (std::uint8_t code : codes) host.input.emplace_back(pc.nowMicros(), code);
        pc.delay(0);
    }

    // The keys, named as in the key table ("ArrowUp", "KeyA"), go down now,
    // or come up.
    void press(std::initializer_list<std::string_view> names) { keys(codesOf(names, false)); }
    void release(std::initializer_list<std::string_view> names) { keys(codesOf(names, true)); }
    void tap(std::initializer_list<std::string_view> names) {
        press(names);
        release(names);
    }

    // Everything waiting in the BIOS buffer, as getch gives it.
    std::vector<int> typed() {
        std::vector<int> out;
        while (pc.kbhit()) out.push_back(pc.getch());
        return out;
    }
};

}  // namespace zarkon::testing

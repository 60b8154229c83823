// A fresh PC on a throw-away game directory, with a test host for its input.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/game_files/game_directory.h"
#include "platform/pc/pc.h"
#include "tests/support/test_host.h"

namespace zarkon::testing {

inline std::filesystem::path freshTempDir(const std::string& stem) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               (stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

template <typename HostT = TestHost>
struct PcOn {
    std::filesystem::path dir = freshTempDir("zarkon-input");
    GameDirectory files{dir};
    HostT host;
    Pc pc{host, files};

    PcOn() { host.quitAtMicros = 60'000'000; }  // nothing here should wait a minute
    ~PcOn() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // The codes arrive now and are served at once.
    void keys(std::initializer_list<std::uint8_t> codes) {
        host.pushKeys(pc.nowMicros(), codes);
        pc.delay(0);
    }

    // Everything waiting in the BIOS buffer, as getch gives it.
    std::vector<int> typed() {
        std::vector<int> out;
        while (pc.kbhit()) out.push_back(pc.getch());
        return out;
    }
};

}  // namespace zarkon::testing

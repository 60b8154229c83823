// A PC with a virtual-time host, and the kit on top of it, for the graphics tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gfx/frame_buffer_kit.h"
#include "platform/game_files/game_directory.h"
#include "platform/pc/pc.h"
#include "tests/support/test_host.h"

namespace zarkon::testing {

// Game files held in memory, so loaders can be tested by name.
class MemoryDirectory : public GameDirectory {
public:
    MemoryDirectory() : GameDirectory("/nonexistent-game-dir") {}
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> contents;

    FileRead readFile(std::string_view name, std::size_t maxBytes) const override {
        FileRead read;
        read.path = std::string(name);
        auto it = contents.find(name);
        if (it == contents.end()) return read;
        if (it->second.size() > maxBytes) {
            read.outcome = FileRead::Outcome::unusable;
            read.reason = "is too large";
            return read;
        }
        read.outcome = FileRead::Outcome::read;
        read.bytes = it->second;
        return read;
    }
};

struct KitRig {
    TestHost host;
    MemoryDirectory files;
    Pc pc{host, files};
    FrameBufferKit kit{pc};
};

}  // namespace zarkon::testing

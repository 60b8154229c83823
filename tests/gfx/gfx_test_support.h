// A PC with a virtual-time host, and the kit on top of it, for the graphics tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gfx/frame_buffer_kit.h"
#include "platform/game_directory.h"
#include "platform/pc.h"
#include "tests/support/test_host.h"

namespace zarkon::testing {

// Game files held in memory, so loaders can be tested by name.
class MemoryDirectory : public GameDirectory {
public:
    MemoryDirectory() : GameDirectory("/nonexistent-game-dir") {}
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> contents;

    std::optional<std::vector<std::uint8_t>> readFile(std::string_view name) const override {
        auto it = contents.find(name);
        if (it == contents.end()) return std::nullopt;
        return it->second;
    }
};

struct KitRig {
    TestHost host;
    MemoryDirectory files;
    Pc pc{host, files};
    FrameBufferKit kit{pc};
};

}  // namespace zarkon::testing

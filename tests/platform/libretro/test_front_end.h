// A libretro front end for the tests: loads the core with dlopen, as a
// front end does, answers its environment calls (a save directory of the
// test's own, the fixed clock, a log kept as lines) and runs it a frame at a
// time with the keys and pad buttons the test gives for each frame, keeping
// every frame's picture and all the sound.
#pragma once

#include <libretro.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zarkon::testing {

struct KeyEvent {
    bool down;
    unsigned retroKey;
    std::uint32_t character;
};

class TestFrontEnd {
public:
    // Loads the core and starts the game without content. Throws
    // std::runtime_error with the reason when it cannot.
    TestFrontEnd(const std::filesystem::path& core, const std::filesystem::path& saveDirectory);
    ~TestFrontEnd();  // closes the game and unloads the core
    TestFrontEnd(const TestFrontEnd&) = delete;
    TestFrontEnd& operator=(const TestFrontEnd&) = delete;

    // One retro_run with these keyboard events before it and the RetroPad's
    // buttons (RETRO_DEVICE_ID_JOYPAD_* bits) and left stick held during it.
    void runFrame(const std::vector<KeyEvent>& keys, std::uint32_t padButtons = 0,
                  std::int16_t stickX = 0, std::int16_t stickY = 0);
    // Closes the game as a front end does when the player closes the content.
    void close();

    // The last frame's picture, 0x00RRGGBB a pixel, and every sample so far
    // (left and right).
    const std::vector<std::uint32_t>& picture() const;
    const std::vector<std::int16_t>& sound() const;
    const std::vector<std::string>& log() const;
    bool shutdownAsked() const;
    bool supportsNoGame() const;
    retro_system_av_info avInfo() const;
    std::vector<std::string> inputDescriptions() const;

private:
    void* library_ = nullptr;
    bool loaded_ = false;
};

}  // namespace zarkon::testing

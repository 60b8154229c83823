/*
 * Keeps the game speed and the input device in two small files, each a 16-bit word with the low
 * byte first. Reading gives a default when the file can't be read or holds under two bytes, so
 * callers need no error path; writing returns whether it worked.
 */
#include "session/saved_settings.h"

#include <array>
#include <string>

#include "platform/game_files/game_directory.h"
#include "platform/game_files/messages.h"

namespace zarkon {
namespace {

bool writeWord(GameDirectory& files, std::string_view name, std::uint16_t word) {
    // 300 is stored as 0x2C, 0x01, the order both readers expect.
    const std::array<std::uint8_t, 2> bytes = {static_cast<std::uint8_t>(word & 0xFF),
                                               static_cast<std::uint8_t>(word >> 8)};
    return files.writeFile(name, bytes);
}

}  // namespace

float readSpeedFile(const GameDirectory& files) {
    const auto bytes = files.readFile(kSpeedFileName, kSmallFileLimit);
    files.reportUnusable(
        bytes, "the game speed is " + std::to_string(static_cast<int>(kDefaultFrameDelay)) + " ms");
    if (!bytes) return kDefaultFrameDelay;
    if (bytes->size() < 2) {
        PlayerMessage() << kSpeedFileName << " holds " << bytes->size()
                        << " bytes, 2 are needed; the game speed is " << kDefaultFrameDelay
                        << " ms";
        return kDefaultFrameDelay;
    }
    // The word is signed: 0xFF, 0xFF reads as -1 and is raised to the fastest delay, while 300 is
    // lowered to 200.
    const auto stored = static_cast<std::int16_t>((*bytes)[0] | ((*bytes)[1] << 8));
    float delay = static_cast<float>(stored);
    // Outside 0..200 the speed bar would run off its span.
    if (delay < kFastestFrameDelay || delay > kSlowestFrameDelay) {
        delay = delay < kFastestFrameDelay ? kFastestFrameDelay : kSlowestFrameDelay;
        PlayerMessage() << kSpeedFileName << " holds a delay of " << stored
                        << " ms, outside 0 to 200; the game speed is " << delay << " ms";
    }
    return delay;
}

bool writeSpeedFile(GameDirectory& files, float frameDelay) {
    // The fraction is dropped, so 12.7 is stored as 12. The delay must fit a signed 16-bit word,
    // since converting a float beyond that range is undefined.
    return writeWord(files, kSpeedFileName,
                     static_cast<std::uint16_t>(static_cast<std::int16_t>(frameDelay)));
}

std::int16_t readConfigFile(const GameDirectory& files) {
    const auto bytes = files.readFile(kConfigFileName, kSmallFileLimit);
    files.reportUnusable(bytes, "playing with the keyboard");
    if (!bytes) return kKeyboardDevice;
    if (bytes->size() < 2) {
        PlayerMessage() << kConfigFileName << " holds " << bytes->size()
                        << " bytes, 2 are needed; playing with the keyboard";
        return kKeyboardDevice;
    }
    // No range check here: the word is returned as stored, and ProgramState counts anything but 1
    // as the keyboard.
    return static_cast<std::int16_t>((*bytes)[0] | ((*bytes)[1] << 8));
}

bool writeConfigFile(GameDirectory& files, std::int16_t inputDevice) {
    return writeWord(files, kConfigFileName, static_cast<std::uint16_t>(inputDevice));
}

}  // namespace zarkon

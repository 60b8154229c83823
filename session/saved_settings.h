// The two small files the player's choices are kept in between runs: the
// game speed in speed.dat, one signed 16-bit little-endian word of
// milliseconds waited after every frame; the input device in config.dat,
// its first 16-bit little-endian word (0 keyboard, 1 joystick).
#pragma once

#include <cstdint>
#include <string_view>

namespace zarkon {

class GameDirectory;

inline constexpr std::string_view kSpeedFileName = "speed.dat";
inline constexpr float kDefaultFrameDelay = 20.0f;
inline constexpr float kSlowestFrameDelay = 200.0f;
inline constexpr float kFastestFrameDelay = 0.0f;

inline constexpr std::string_view kConfigFileName = "config.dat";
inline constexpr std::int16_t kKeyboardDevice = 0;
inline constexpr std::int16_t kJoystickDevice = 1;

// The frame delay in speed.dat: 20 ms when the file is missing or too
// short, clamped to 0..200 ms; a file that is present but unusable is
// reported on standard error.
float readSpeedFile(const GameDirectory& files);

// Writes the delay, truncated to whole milliseconds. False when the write
// failed (the old file is left as it was).
bool writeSpeedFile(GameDirectory& files, float frameDelay);

// The input device in config.dat: the keyboard when the file is missing,
// and also when it is too short, which is reported on standard error.
std::int16_t readConfigFile(const GameDirectory& files);

// False when the write failed (the old file is left as it was).
bool writeConfigFile(GameDirectory& files, std::int16_t inputDevice);

}  // namespace zarkon

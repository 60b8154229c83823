// Channel 2 of the programmable interval timer, which drives the speaker:
// mode register 0x43 and data port 0x42 (low byte, then high byte).
#pragma once

#include <cstdint>

namespace zarkon {

class TimerChannel2 {
public:
    void writeMode(std::uint8_t mode) {
        // Only commands for channel 2 (bits 7-6 = 10) concern this model.
        if ((mode & 0xC0) == 0x80) {
            mode_ = mode;
            expectHigh_ = false;
        }
    }
    // True when a whole divisor has been loaded.
    bool writeData(std::uint8_t value) {
        if (!expectHigh_) {
            low_ = value;
            expectHigh_ = true;
            return false;
        }
        expectHigh_ = false;
        divisor_ = static_cast<std::uint16_t>(low_ | (value << 8));
        return true;
    }
    std::uint16_t divisor() const { return divisor_; }
    std::uint8_t mode() const { return mode_; }

private:
    std::uint8_t mode_ = 0;
    std::uint8_t low_ = 0;
    bool expectHigh_ = false;
    std::uint16_t divisor_ = 0;
};

}  // namespace zarkon

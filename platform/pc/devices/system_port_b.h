// System control port B (0x61). Bit 0 gates PIT channel 2, bit 1 enables the
// speaker data, bit 7 is the keyboard acknowledge line.
#pragma once

#include <cstdint>

namespace zarkon {

class SystemPortB {
public:
    std::uint8_t read() const { return value_; }
    void write(std::uint8_t value) {
        if ((value & 0x80) != 0 && (value_ & 0x80) == 0) ++acknowledgePulses_;
        value_ = value;
    }
    bool speakerOn() const { return (value_ & 0x03) == 0x03; }
    unsigned acknowledgePulses() const { return acknowledgePulses_; }

private:
    std::uint8_t value_ = 0;
    unsigned acknowledgePulses_ = 0;
};

}  // namespace zarkon

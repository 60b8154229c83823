// The keyboard controller's data port 0x60: holds the scan code of the
// keyboard interrupt being served, so that every handler in the chain reads
// the same code.
#pragma once

#include <cstdint>

namespace zarkon {

class KeyboardController {
public:
    void latch(std::uint8_t scanCode) { data_ = scanCode; }
    std::uint8_t readData() const { return data_; }

private:
    std::uint8_t data_ = 0;
};

}  // namespace zarkon

// The master interrupt controller's command port (0x20). The PC raises IRQ 1
// itself and never holds a second interrupt back, so the model only counts the
// non-specific end-of-interrupts (0x20): each keyboard interrupt served owes
// one.
#pragma once

#include <cstdint>

namespace zarkon {

class InterruptController {
public:
    void write(std::uint8_t command) {
        if (command == 0x20) ++endOfInterrupts_;
    }
    unsigned endOfInterrupts() const { return endOfInterrupts_; }

private:
    unsigned endOfInterrupts_ = 0;
};

}  // namespace zarkon

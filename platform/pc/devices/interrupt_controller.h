// The master interrupt controller's command port (0x20). The model only keeps
// the keyboard line's in-service state: set when IRQ 1 is raised, cleared by a
// non-specific end-of-interrupt (0x20).
#pragma once

#include <cstdint>

namespace zarkon {

class InterruptController {
public:
    void raiseKeyboard() { keyboardInService_ = true; }
    void write(std::uint8_t command) {
        if (command == 0x20) {
            keyboardInService_ = false;
            ++endOfInterrupts_;
        }
    }
    bool keyboardInService() const { return keyboardInService_; }
    unsigned endOfInterrupts() const { return endOfInterrupts_; }

private:
    bool keyboardInService_ = false;
    unsigned endOfInterrupts_ = 0;
};

}  // namespace zarkon

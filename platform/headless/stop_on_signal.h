// SIGTERM and SIGINT end a headless run as `quit` does: the handler only
// notes the signal (platform/os/os.h), and the next safe point ends the
// program (ProgramExit), so the sound, the recording and every game file are
// closed whole.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/host.h"

namespace zarkon {

// The outermost host of a headless run: ends the program at the first safe
// point after a stop signal, whatever lies below (script, recording, replay).
class StopOnSignal final : public HostOver {
public:
    explicit StopOnSignal(Host& inner) : HostOver(inner) {}

    std::int64_t epochSeconds() const override { return inner_.epochSeconds(); }
    void takeInput(std::uint64_t nowMicros, std::vector<std::uint8_t>& scanCodes,
                   std::vector<std::uint8_t>& characters) override;
    std::uint64_t nextInputMicros(std::uint64_t nowMicros) override {
        return inner_.nextInputMicros(nowMicros);
    }
    JoystickState joystick(std::uint64_t nowMicros) override { return inner_.joystick(nowMicros); }
};

}  // namespace zarkon

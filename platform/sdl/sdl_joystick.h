// Game controllers and plain joysticks as the stick on the game port: one
// stick, two axes, two buttons. Devices come and go while the game runs; the
// first one still attached is the stick.
#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>
#include <SDL_joystick.h>

#include <cstdint>
#include <vector>

#include "platform/host.h"

namespace zarkon {

// What a device reads as, before it becomes a stick position.
struct StickReading {
    std::int16_t x = 0, y = 0;  // SDL axis values, -32768..32767
    bool up = false, down = false, left = false, right = false;  // d-pad or hat
    bool button1 = false, button2 = false;
};

// The d-pad, when pressed, takes the stick to the end of that axis.
JoystickState stickFromReading(const StickReading& reading);

class SdlSticks {
public:
    // Needs SDL's joystick and game-controller parts; without them there is
    // never a stick.
    SdlSticks();
    ~SdlSticks();
    SdlSticks(const SdlSticks&) = delete;
    SdlSticks& operator=(const SdlSticks&) = delete;

    // Takes the device events (attach, detach); false for any other event.
    bool handle(const SDL_Event& event);
    // Reads the stick again; call after events were pumped.
    void refresh();
    const JoystickState& state() const { return state_; }

private:
    struct Device {
        SDL_JoystickID id;
        SDL_GameController* controller;  // null for a plain joystick
        SDL_Joystick* joystick;
    };
    void attach(int deviceIndex);
    void detach(SDL_JoystickID id);
    static void close(Device& device);

    bool available_ = false;
    std::vector<Device> devices_;
    JoystickState state_{};
};

}  // namespace zarkon

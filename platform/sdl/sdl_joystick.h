// Game controllers and plain joysticks as the stick on the game port: one
// stick, two axes, two buttons. Devices come and go while the game runs; the
// stick is the remembered one when it is attached, else the first game
// controller (its buttons and d-pad are known), else the first joystick.
#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>
#include <SDL_joystick.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_common/stick_reading.h"
#include "platform/pc/host.h"

namespace zarkon {

class SdlSticks {
public:
    // Needs SDL's joystick and game-controller parts; without them there is
    // never a stick. `mappings` is the text of an SDL game-controller mapping
    // file (gamecontrollerdb.txt), empty when there is none; `preferred` the GUID
    // of the device chosen last time.
    SdlSticks(const std::vector<std::uint8_t>& mappings, std::string preferred);
    ~SdlSticks();
    SdlSticks(const SdlSticks&) = delete;
    SdlSticks& operator=(const SdlSticks&) = delete;

    // Takes the device events (attach, detach); false for any other event.
    bool handle(const SDL_Event& event);
    // Reads the stick again; call after events were pumped.
    void refresh();
    const JoystickState& state() const { return state_; }
    // The whole pad as read last (nothing while none is attached).
    const std::optional<StickReading>& reading() const { return reading_; }
    // The GUID of the device in use, or of the one last used when none is.
    const std::string& chosenGuid() const { return chosen_; }
    // How many mappings the mapping file added (-1: none could be read).

private:
    struct Device {
        SDL_JoystickID id;
        SDL_GameController* controller;  // null for a plain joystick
        SDL_Joystick* joystick;
        std::string guid;
    };
    void attach(int deviceIndex);
    void detach(SDL_JoystickID id);
    static void close(Device& device);

    const Device* choose() const;

    bool available_ = false;
    std::string preferred_;  // chosen in an earlier run
    std::string chosen_;
    std::vector<Device> devices_;
    JoystickState state_{};
    std::optional<StickReading> reading_;
};

}  // namespace zarkon

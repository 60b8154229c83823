/*
 * Keeps the attached pads and joysticks open and turns one of them into the stick on the game
 * port. Device events go through handle(), which adds entries to devices_ or removes them;
 * refresh() then picks an entry, reads it and stores both the full reading and the stick made from
 * it. The accessors hand out those stored values, so a device that comes or goes shows in them
 * only after the next refresh().
 */
#include "platform/sdl/sdl_joystick.h"

#include <SDL.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/game_files/messages.h"

namespace zarkon {

namespace {

StickReading readController(SDL_GameController* pad) {
    StickReading r;
    r.x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    r.y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    r.up = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0;
    r.down = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0;
    r.left = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0;
    r.right = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0;
    r.button1 = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A) != 0;  // fire
    r.button2 = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_B) != 0;  // jump
    r.buttonX = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_X) != 0;
    r.buttonY = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_Y) != 0;
    r.start = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_START) != 0;
    r.back = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_BACK) != 0;
    r.shoulderLeft = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER) != 0;
    r.shoulderRight = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) != 0;
    return r;
}

// A plain joystick's parts have numbers but no names, and their counts are asked first: with one
// axis, y stays as StickReading sets it up, and with two buttons, X and Y read as not pressed.
// Start, back and the shoulders are not filled in.
StickReading readJoystick(SDL_Joystick* stick) {
    StickReading r;
    const int axes = SDL_JoystickNumAxes(stick);
    if (axes > 0) r.x = SDL_JoystickGetAxis(stick, 0);
    if (axes > 1) r.y = SDL_JoystickGetAxis(stick, 1);
    // Many pads without a controller mapping report their d-pad as hat 0.
    if (SDL_JoystickNumHats(stick) > 0) {
        // The hat is a bit mask and a diagonal sets two bits, so up and right together set both
        // r.up and r.right.
        const Uint8 hat = SDL_JoystickGetHat(stick, 0);
        r.up = (hat & SDL_HAT_UP) != 0;
        r.down = (hat & SDL_HAT_DOWN) != 0;
        r.left = (hat & SDL_HAT_LEFT) != 0;
        r.right = (hat & SDL_HAT_RIGHT) != 0;
    }
    const int buttons = SDL_JoystickNumButtons(stick);
    r.button1 = buttons > 0 && SDL_JoystickGetButton(stick, 0) != 0;
    r.button2 = buttons > 1 && SDL_JoystickGetButton(stick, 1) != 0;
    r.buttonX = buttons > 2 && SDL_JoystickGetButton(stick, 2) != 0;
    r.buttonY = buttons > 3 && SDL_JoystickGetButton(stick, 3) != 0;
    return r;
}

}  // namespace

// chosen_ copies the member, not the parameter, which has been moved from by then; this relies on
// preferred_ being declared first.
SdlSticks::SdlSticks(const std::vector<std::uint8_t>& mappings, std::string preferred)
    : preferred_(std::move(preferred)), chosen_(preferred_) {
    // Attached devices arrive as SDL_JOYDEVICEADDED events once this is up,
    // so the mappings are in place before any device is looked at.
    available_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
    // The final 1 has SDL free the reader it is given, while the bytes stay the caller's. A
    // mapping file that cannot be read costs a message and nothing else.
    if (available_ && !mappings.empty() &&
        SDL_GameControllerAddMappingsFromRW(
            SDL_RWFromConstMem(mappings.data(), static_cast<int>(mappings.size())), 1) < 0)
        PlayerMessage() << "the gamepad mappings were not read: " << SDL_GetError();
}

SdlSticks::~SdlSticks() {
    // The handles must be closed while SDL's joystick part is still up.
    for (Device& d : devices_) close(d);
    if (available_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

bool SdlSticks::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYDEVICEADDED:
            // `which` is a device index here, but an instance id in the removal event below.
            attach(event.jdevice.which);
            return true;
        case SDL_JOYDEVICEREMOVED:
            detach(event.jdevice.which);
            return true;
        // A controller is also a joystick and comes with the events above.
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;
        default:
            return false;
    }
}

void SdlSticks::attach(int deviceIndex) {
    if (!available_) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0) return;
    // A device announced twice must not get a second entry.
    for (const Device& d : devices_)
        if (d.id == id) return;
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof guid);
    Device device{id, nullptr, nullptr, guid};
    if (SDL_IsGameController(deviceIndex)) {
        device.controller = SDL_GameControllerOpen(deviceIndex);
        if (device.controller != nullptr)
            device.joystick = SDL_GameControllerGetJoystick(device.controller);
    }
    if (device.joystick == nullptr) device.joystick = SDL_JoystickOpen(deviceIndex);
    if (device.joystick == nullptr) return;
    devices_.push_back(device);
}

void SdlSticks::detach(SDL_JoystickID id) {
    auto it = std::find_if(devices_.begin(), devices_.end(),
                           [id](const Device& d) { return d.id == id; });
    if (it == devices_.end()) return;
    close(*it);
    devices_.erase(it);
}

void SdlSticks::close(Device& device) {
    // The controller owns the joystick that was taken from it, so closing both would close that
    // joystick twice.
    if (device.controller != nullptr)
        SDL_GameControllerClose(device.controller);
    else if (device.joystick != nullptr)
        SDL_JoystickClose(device.joystick);
    device.controller = nullptr;
    device.joystick = nullptr;
}

// A GUID tells models apart, not units: of two equal pads the one attached first wins. The pointer
// leads into devices_ and holds only until the next attach or detach.
const SdlSticks::Device* SdlSticks::choose() const {
    for (const Device& d : devices_)
        if (!preferred_.empty() && d.guid == preferred_) return &d;
    for (const Device& d : devices_)
        if (d.controller != nullptr) return &d;
    return devices_.empty() ? nullptr : &devices_.front();
}

void SdlSticks::refresh() {
    const Device* d = choose();
    if (d == nullptr) {
        // Without this, a direction held while the pad was pulled out would stay held. chosen_ is
        // left as it is.
        state_ = JoystickState{};
        reading_.reset();
        return;
    }
    chosen_ = d->guid;
    reading_ = d->controller != nullptr ? readController(d->controller) : readJoystick(d->joystick);
    state_ = stickFromReading(*reading_);
}

}  // namespace zarkon

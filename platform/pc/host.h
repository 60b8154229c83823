// What a back end (the window, the headless run, the web page) provides to the
// PC model. The game's layers never see it: only the PC, the back ends and the
// program's two entries (app/main.cpp, app/web_main.cpp), which choose the
// back end and hand it to the PC.
#pragma once

#include <cstdint>
#include <vector>

namespace zarkon {

struct JoystickState {
    bool connected = false;
    float x = 0.0f;  // -1.0 left .. 1.0 right
    float y = 0.0f;  // -1.0 up .. 1.0 down
    bool button1 = false;
    bool button2 = false;
};

class Host {
public:
    virtual ~Host() = default;

    // Start of the clock in seconds since 1970 (live: the real time at start;
    // headless: --epoch).
    virtual std::int64_t epochSeconds() const = 0;

    // Called at every safe point. Appends the set-1 scan codes that have
    // arrived up to emulated time `now` (typematic repeats as repeated make
    // codes) to `scanCodes`, and to `characters` beside each the character
    // the player's keyboard layout types with that key, as a DOS keyboard
    // driver for the player's country knew it; 0 where the US keyboard's (the
    // BIOS's own table) holds. A back end that knows no layout may leave
    // `characters` short: a character missing at the end counts as 0. May
    // throw ProgramExit when the program must end.
    virtual void takeInput(std::uint64_t nowMicros, std::vector<std::uint8_t>& scanCodes,
                           std::vector<std::uint8_t>& characters) = 0;

    // The earliest emulated time after `now` at which new input may arrive;
    // live back ends return `now` plus a short poll interval. Not const: the
    // answer is input too, which a recording keeps and a replay gives back.
    virtual std::uint64_t nextInputMicros(std::uint64_t nowMicros) = 0;

    // Lets emulated time reach `micros`: live, sleeps until real time has
    // caught up; headless, returns at once.
    virtual void advanceTo(std::uint64_t micros) = 0;

    // A back end that must not block inside its own calls (the web page,
    // whose waits set the program's stack aside) answers here, after
    // takeInput or advanceTo, how long the PC should sleep before calling the
    // same again; 0 when that call is done. The PC sleeps by os::sleepFor,
    // so that no call through this interface is on the stack meanwhile.
    // Back ends that sleep in their own calls keep the default.
    virtual std::uint32_t sleepMillis() { return 0; }

    // True only for a game recorded when a frame played with the stick still
    // took its second button read for a loop waiting for a button, and so
    // waited a little in every such frame: its replay waits the same, to play
    // as it was recorded. Every back end keeps the game's own pace.
    virtual bool stickFramesWait() { return false; }

    // The display changed (video memory or DAC) at emulated time `now`.
    virtual void present(std::uint64_t nowMicros, const std::uint8_t* videoMemory,
                         const std::uint8_t* dac) = 0;

    // The speaker: `on` when port 0x61 bits 0 and 1 are both set, with the
    // PIT channel 2 divisor then in force.
    virtual void speaker(std::uint64_t nowMicros, bool on, std::uint16_t divisor) = 0;

    virtual JoystickState joystick(std::uint64_t nowMicros) = 0;

    // The program put a handler of its own on the keyboard interrupt
    // (`hooked`: a game in play, reading keys as they go down and up) or gave
    // it back to the BIOS. Not input: a back end may choose by it what a
    // gamepad's buttons are as keys, and the keys it sends are the input.
    virtual void keyboardHooked(bool hooked) { (void)hooked; }

    // How often the player has paused the game so far. Not input either: a
    // pause stops the emulated clock and changes nothing in the game; a
    // recording notes it so that a replay can say whether the game was
    // played straight through.
    virtual std::uint32_t pauses() const { return 0; }
};

// A host laid over another (a recorder, a replay, a stop on a signal): shows
// and sounds through the real back end; what the game takes in comes from
// wherever the subclass says.
class HostOver : public Host {
public:
    explicit HostOver(Host& inner) : inner_(inner) {}
    void advanceTo(std::uint64_t micros) override { inner_.advanceTo(micros); }
    std::uint32_t sleepMillis() override { return inner_.sleepMillis(); }
    bool stickFramesWait() override { return inner_.stickFramesWait(); }
    void present(std::uint64_t nowMicros, const std::uint8_t* videoMemory,
                 const std::uint8_t* dac) override {
        inner_.present(nowMicros, videoMemory, dac);
    }
    void speaker(std::uint64_t nowMicros, bool on, std::uint16_t divisor) override {
        inner_.speaker(nowMicros, on, divisor);
    }
    void keyboardHooked(bool hooked) override { inner_.keyboardHooked(hooked); }
    std::uint32_t pauses() const override { return inner_.pauses(); }

protected:
    Host& inner_;
};

}  // namespace zarkon

// The PC the game runs on: the small slice of a DOS PC that the game
// touches (ports, video BIOS, interrupt vectors, BIOS data, DOS services).
// The game is written against this model so that the code that touches
// hardware reads like the hardware it was written for. A back end (Host)
// supplies the outside world: input, the display, sound and real time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zarkon {

// Mode 13h: 320x200 pixels, one byte each.
inline constexpr int kDisplayWidth = 320;
inline constexpr int kDisplayHeight = 200;
inline constexpr std::size_t kDisplayPixels =
    static_cast<std::size_t>(kDisplayWidth) * kDisplayHeight;
inline constexpr std::size_t kVideoMemoryBytes = kDisplayPixels;
inline constexpr std::size_t kDacBytes = 768;

using VideoMemory = std::array<std::uint8_t, kVideoMemoryBytes>;
using DacTable = std::array<std::uint8_t, kDacBytes>;

// Thrown at a safe point when the program must end at once, as when the
// player closes the window or a script has run out. main() catches it; all
// game files are already written whole by then.
struct ProgramExit {};

class GameDirectory;  // the game's files (platform/game_files/game_directory.h)
class Host;           // the back end (platform/pc/host.h); the game never sees it

class Pc {
public:
    // Vectors used by the game: 0x09 keyboard (IRQ 1), 0x1B BIOS Ctrl-Break,
    // 0x23 DOS Ctrl-C.
    using InterruptHandler = std::function<void()>;

    Pc(Host& host, GameDirectory& files);
    ~Pc();
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;

    // --- port I/O -------------------------------------------------------
    std::uint8_t in(std::uint16_t port);
    void out(std::uint16_t port, std::uint8_t value);

    // --- video BIOS (int 10h) -------------------------------------------
    void setVideoMode(std::uint8_t mode);  // AH=0: 0x13 or 3
    std::uint8_t videoMode() const;
    // AX=1012h: load `count` DAC entries from `first`, 3 bytes each.
    void setDacBlock(int first, int count, const std::uint8_t* triples);
    const DacTable& dac() const;

    // Segment A000h. Writing through writeVideoMemory charges the emulated
    // cost of the copy (10 ms per 64000 bytes); direct writes cost nothing.
    VideoMemory& videoMemory();
    void writeVideoMemory(std::size_t offset, const std::uint8_t* source, std::size_t count);

    // --- interrupts -----------------------------------------------------
    InterruptHandler getVector(std::uint8_t number) const;
    void setVector(std::uint8_t number, InterruptHandler handler);
    void disableInterrupts();  // CLI
    void enableInterrupts();   // STI
    bool interruptsEnabled() const;

    // BIOS data area 0040:0017, the keyboard shift flags (bit 5 Num Lock).
    std::uint8_t& biosKeyboardFlags();
    // The character the keyboard driver's layout gives the key whose code
    // the keyboard controller holds now (0: the US keyboard's).
    std::uint8_t layoutCharacter() const;

    // What the keyboard interrupts' handlers have told the hardware since
    // power-on: pulses of the acknowledge line (port 0x61 bit 7) and
    // end-of-interrupts sent to the interrupt controller. Each served scan
    // code owes exactly one of each.
    unsigned keyboardAcknowledgePulses() const;
    unsigned endOfInterrupts() const;

    // --- DOS and C library services -------------------------------------
    std::int32_t time();                // seconds since 1970
    void delay(unsigned milliseconds);  // C library delay()
    void sleep(unsigned seconds);       // C library sleep()
    bool kbhit();                       // a key is waiting in the BIOS buffer
    int getch();                        // unechoed key; extended keys: 0, then scan code
    GameDirectory& files();
    // The C library's rand: 15 bits (0..32767), as the game was built with.
    void srand(unsigned seed);
    int rand();

    // --- emulated time --------------------------------------------------
    std::uint64_t nowMicros() const;  // emulated time since power-on

private:
    struct State;  // the PC's registers, devices and the host behind them

    void safePoint();
    void advance(std::uint64_t micros);
    std::uint32_t hostSleep();
    void waitForInput(std::uint64_t longestMicros);
    bool pollAgain(int poll, std::uint8_t answer, int readsOfALoop);
    void stillPolling(int poll, std::uint8_t answer, int readsOfALoop);
    void progress();
    void speakerChanged(bool divisorLoaded);
    void presentDisplay();

    std::unique_ptr<State> state_;
};

}  // namespace zarkon

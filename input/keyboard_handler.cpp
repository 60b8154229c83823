#include "input/keyboard_handler.h"

namespace zarkon {

namespace {

constexpr std::uint8_t kKeyboardVector = 0x09;
constexpr std::uint8_t kCtrlBreakVector = 0x1B;
constexpr std::uint8_t kCtrlCVector = 0x23;

constexpr std::uint16_t kKeyboardData = 0x60;
constexpr std::uint16_t kPortB = 0x61;
constexpr std::uint16_t kInterruptController = 0x20;
constexpr std::uint8_t kEndOfInterrupt = 0x20;
constexpr std::uint8_t kKeyboardAcknowledge = 0x80;

constexpr std::uint8_t kNumLockBit = 0x20;

}  // namespace

KeyboardHandler::KeyboardHandler(Pc& pc) : pc_(pc) {}

void KeyboardHandler::installKeyboardHandler() {
    keyFlags.fill(0);
    // A second install would save our own handler as the one to chain to and
    // lose the BIOS handler for good, so it only clears the flags.
    if (installed_) return;

    std::uint8_t& biosFlags = pc_.biosKeyboardFlags();
    numLockWasOn_ = (biosFlags & kNumLockBit) != 0;
    biosFlags = static_cast<std::uint8_t>(biosFlags & ~kNumLockBit);

    savedKeyboard_ = pc_.getVector(kKeyboardVector);
    savedCtrlBreak_ = pc_.getVector(kCtrlBreakVector);
    savedCtrlC_ = pc_.getVector(kCtrlCVector);

    pc_.setVector(kKeyboardVector, [this] { keyboardHandler(); });
    // Ctrl-Break and Ctrl-C must not stop the program in the middle of a game.
    pc_.setVector(kCtrlBreakVector, [] {});
    pc_.setVector(kCtrlCVector, [] {});
    installed_ = true;
}

void KeyboardHandler::removeKeyboardHandler() {
    // Without an install there are no saved vectors to put back.
    if (!installed_) return;

    pc_.setVector(kKeyboardVector, savedKeyboard_);
    pc_.setVector(kCtrlBreakVector, savedCtrlBreak_);
    pc_.setVector(kCtrlCVector, savedCtrlC_);
    if (numLockWasOn_) {
        pc_.biosKeyboardFlags() = static_cast<std::uint8_t>(pc_.biosKeyboardFlags() | kNumLockBit);
    }
    // The flags stay as they are; the next install clears them.
    installed_ = false;
}

void KeyboardHandler::keyboardHandler() {
    const std::uint8_t code = pc_.in(kKeyboardData);
    for (std::size_t key = 0; key < keyFlags.size(); ++key) {
        const std::uint8_t make = keyScanCodes[2 * key];
        const std::uint8_t release = keyScanCodes[2 * key + 1];
        if (code != make && code != release) continue;

        const std::uint8_t portB = pc_.in(kPortB);
        pc_.out(kPortB, static_cast<std::uint8_t>(portB | kKeyboardAcknowledge));
        pc_.out(kPortB, portB);
        pc_.out(kInterruptController, kEndOfInterrupt);
        keyFlags[key] = code == make ? 1 : 0;
        return;
    }
    // Every other code (Escape, letters, the 0xE0 prefix, status bytes) goes
    // to the previous handler, which reads port 0x60 again and does its own
    // acknowledge and end of interrupt.
    if (savedKeyboard_) savedKeyboard_();
}

}  // namespace zarkon

/*
 * Sweeps the PC speaker through a falling or a rising run of tones by reprogramming timer channel
 * 2 while port 0x61 lets it drive the speaker. Both sweeps save the port's value, set the two
 * speaker bits, step the frequency through setTone and put the saved value back. The caller waits
 * until the sweep ends.
 */
#include "input/speaker.h"

namespace zarkon {

namespace {

constexpr std::uint16_t kPortB = 0x61;
constexpr std::uint16_t kTimerMode = 0x43;
constexpr std::uint16_t kTimerChannel2 = 0x42;
constexpr std::uint8_t kChannel2SquareWave = 0xB6;  // channel 2, low/high byte, mode 3, binary
constexpr std::uint8_t kSpeakerOn = 0x03;           // timer-2 gate and speaker data

constexpr std::uint16_t kFireFirst = 3000, kFireLimit = 1000;
constexpr std::uint16_t kGetReadyFirst = 1000, kGetReadyLimit = 3000;
constexpr std::uint16_t kSweepStep = 50;
constexpr unsigned kGetReadyToneMillis = 20;

}  // namespace

// Rounds down: 3000 Hz gives 397. The frequency must be at least 19, since 18 gives 66293, too
// large for 16 bits.
std::uint16_t Speaker::divisorFor(std::uint16_t frequency) {
    return static_cast<std::uint16_t>(kTimerClock / frequency);
}

Speaker::Speaker(Pc& pc) : pc_(pc) {}

void Speaker::setTone(std::uint16_t frequency) {
    const std::uint16_t divisor = divisorFor(frequency);
    // The mode byte makes the timer expect the low byte first: 397 goes out as 0x8D, then 0x01.
    pc_.out(kTimerMode, kChannel2SquareWave);
    pc_.out(kTimerChannel2, static_cast<std::uint8_t>(divisor & 0xFF));
    pc_.out(kTimerChannel2, static_cast<std::uint8_t>(divisor >> 8));
}

void Speaker::playFireSound() {
    const std::uint8_t saved = pc_.in(kPortB);
    pc_.out(kPortB, static_cast<std::uint8_t>(saved | kSpeakerOn));
    // No pause between the tones: the chirp is as short as the PC allows.
    for (std::uint16_t f = kFireFirst; f > kFireLimit; f -= kSweepStep) setTone(f);
    pc_.out(kPortB, saved);
}

void Speaker::playGetReadySound() {
    const std::uint8_t saved = pc_.in(kPortB);
    pc_.out(kPortB, static_cast<std::uint8_t>(saved | kSpeakerOn));
    // Forty tones of 20 ms, so about 800 ms in all.
    for (std::uint16_t f = kGetReadyFirst; f < kGetReadyLimit; f += kSweepStep) {
        setTone(f);
        pc_.delay(kGetReadyToneMillis);
    }
    pc_.out(kPortB, saved);
}

}  // namespace zarkon

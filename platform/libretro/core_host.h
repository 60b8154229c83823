// The back end of the libretro core: a front end calls it once a video
// frame, and each call lets exactly one frame of emulated time pass. The
// program runs on a thread of its own and stops at its first safe point at
// or past the frame's end, so the two threads take turns: the same input on
// the same frames gives the same game, however fast or slow the front end
// calls (pause, fast-forward and frame advance are only how often it does).
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/host_common/key_bindings.h"
#include "platform/host_common/pad_keys.h"
#include "platform/host_common/speaker_synth.h"
#include "platform/host_common/stick_reading.h"
#include "platform/libretro/core_key_translator.h"
#include "platform/pc/host.h"
#include "platform/pc/pc.h"

namespace zarkon {

// The VGA refresh the PC emulates (the game waits for its retrace): one
// call of the front end is one refresh. At the rate every back end plays
// sound at, a refresh is a whole number of samples.
inline constexpr unsigned kCoreFramesPerSecond = 70;
inline constexpr int kCoreSampleRate = 44100;
inline constexpr int kCoreSamplesPerFrame = kCoreSampleRate / kCoreFramesPerSecond;
static_assert(kCoreSamplesPerFrame * kCoreFramesPerSecond == kCoreSampleRate);

// The first emulated microsecond at or past the end of frame `frame`; the
// sample there is exactly frame * kCoreSamplesPerFrame.
constexpr std::uint64_t coreFrameEndMicros(std::uint64_t frame) {
    return (frame * 1'000'000 + kCoreFramesPerSecond - 1) / kCoreFramesPerSecond;
}

class CoreHost final : public Host {
public:
    CoreHost(std::int64_t epochSeconds, KeyBindings keys);

    // --- the front end's side ------------------------------------------
    // A key went down or up; it reaches the game with the next frame.
    void keyEvent(bool down, unsigned retroKey, std::uint32_t character, bool shift);
    // One frame: the pad as read now, then the program runs to the frame's
    // end. Returns at once once the program has ended.
    void runFrame(const StickReading& pad);
    // The picture at the frame's end, 0x00RRGGBB a pixel, and the frame's
    // sound, left and right alike.
    const std::vector<std::uint32_t>& picture() const { return picture_; }
    const std::array<std::int16_t, kCoreSamplesPerFrame * 2>& sound() const { return sound_; }
    std::uint64_t framesRun() const { return frame_; }
    // The program ended (EXIT TO DOS, or after close()).
    bool ended();
    // Ends the program at its next safe point; its files are whole by then.
    void close();

    // --- the program's side --------------------------------------------
    // The program has ended; called on its thread while the PC still lives.
    void programEnded();

    std::int64_t epochSeconds() const override { return epoch_; }
    void takeInput(std::uint64_t nowMicros, std::vector<std::uint8_t>& scanCodes,
                   std::vector<std::uint8_t>& characters) override;
    // Input comes with frames: the next frame's start.
    std::uint64_t nextInputMicros(std::uint64_t nowMicros) override;
    void advanceTo(std::uint64_t) override {}
    void present(std::uint64_t nowMicros, const std::uint8_t* videoMemory,
                 const std::uint8_t* dac) override;
    void speaker(std::uint64_t nowMicros, bool on, std::uint16_t divisor) override;
    JoystickState joystick(std::uint64_t nowMicros) override;
    void keyboardHooked(bool hooked) override;

private:
    // The keyboard and the pad may press one PC key together (a front end
    // sends the cursor keys and Enter as both): the key goes down with the
    // first and up with the last.
    enum Source : std::uint8_t { fromKeyboard = 1, fromPad = 2 };
    void merge(Source source, const std::vector<std::uint8_t>& codes,
               const std::vector<std::uint8_t>& characters);
    void keepPicture();  // on the program's thread, while it waits
    void makePicture();

    const std::int64_t epoch_;
    std::mutex mutex_;
    std::condition_variable turn_;
    std::uint64_t frame_ = 0;    // frames run
    std::uint64_t granted_ = 0;  // the program may run until its first safe point at or past this
    bool waiting_ = true;        // the program waits for the next frame (or has not started)
    bool ended_ = false;
    bool closing_ = false;

    // Input for the next frame, then for the program.
    std::vector<std::uint8_t> keyCodes_, keyCharacters_, padCodes_;
    std::array<std::uint8_t, 512> heldBy_{};  // Source bits, by make code and prefix
    std::vector<std::uint8_t> dueCodes_, dueCharacters_;
    CoreKeyTranslator keyboard_;
    PadKeys pads_;
    StickReading pad_{};
    std::optional<std::uint64_t> stickReadAt_;
    std::uint64_t programNow_ = 0;
    bool keyboardHooked_ = false;

    const std::uint8_t* videoMemory_ = nullptr;  // from present(); valid while the PC lives
    const std::uint8_t* dac_ = nullptr;
    VideoMemory keptVideo_{};
    DacTable keptDac_{};
    std::vector<std::uint32_t> picture_;
    SpeakerSynth synth_{kCoreSampleRate};
    std::array<std::int16_t, kCoreSamplesPerFrame * 2> sound_{};
};

}  // namespace zarkon

// The back end of `--headless` runs: no window and no sound device. Emulated
// time is virtual and runs as fast as the computer allows; input comes from a
// script; screenshots and the speaker's sound can be written to files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_writers/wav_writer.h"
#include "platform/headless/script.h"
#include "platform/host_common/speaker_synth.h"
#include "platform/pc/host.h"

namespace zarkon {

// Without --epoch the clock starts at 2001-09-09 01:46:40 UTC, so that every
// headless run has the same random seed and timers.
inline constexpr std::int64_t kDefaultEpochSeconds = 1'000'000'000;
// The PC's clock counts seconds since 1970 in 32 bits.
inline constexpr std::int64_t kLatestEpochSeconds = 2'147'483'647;
// Over a hundred days of emulated time: no run is meant to be longer, and
// the limit keeps the microsecond count well inside 64 bits.
inline constexpr std::int64_t kLongestHeadlessRunSeconds = 10'000'000;
inline constexpr int kAudioSampleRate = 44100;

struct HeadlessOptions {
    std::filesystem::path script;
    std::int64_t epoch = kDefaultEpochSeconds;
    std::optional<std::filesystem::path> shotsDir;  // where `shot NAME` writes NAME.png
    std::optional<std::filesystem::path> audioOut;  // the WAV of the whole run
    double maxSeconds = 600;  // of emulated time, more than 0 and at most the longest run
};

class HeadlessHost : public Host {
public:
    HeadlessHost(Script script, HeadlessOptions options);

    // Makes the --audio-out file; false with the reason when it cannot.
    bool openAudioOut(std::string& error);

    std::int64_t epochSeconds() const override;
    // Throws ProgramExit at `quit`, at the end of the script and once the
    // longest run has passed.
    void takeInput(std::uint64_t nowMicros, std::vector<std::uint8_t>& scanCodes,
                   std::vector<std::uint8_t>& characters) override;
    std::uint64_t nextInputMicros(std::uint64_t nowMicros) override;
    void advanceTo(std::uint64_t micros) override;
    void present(std::uint64_t nowMicros, const std::uint8_t* videoMemory,
                 const std::uint8_t* dac) override;
    void speaker(std::uint64_t nowMicros, bool on, std::uint16_t divisor) override;
    // Stick and buttons as the script has set them by `now`; connected from
    // the first `stick` or `button` line on.
    JoystickState joystick(std::uint64_t nowMicros) override;

    // Called once the program has ended: writes the sound of the run to
    // --audio-out. False, with the reason in `error`, when that fails or a
    // screenshot could not be written.
    bool finish(std::string& error);

private:
    void writeShot(const ScriptEvent& shot);
    void noteTime(std::uint64_t micros);
    void renderAudioUpTo(std::uint64_t micros);

    Script script_;
    HeadlessOptions options_;
    std::uint64_t maxMicros_;
    std::size_t nextEvent_ = 0;     // the first event takeInput has not handled
    std::size_t nextJoystick_ = 0;  // the first event joystick() has not looked at
    JoystickState stick_{};
    bool ended_ = false;

    const std::uint8_t* videoMemory_ = nullptr;  // from present(); valid while the PC lives
    const std::uint8_t* dac_ = nullptr;
    bool warnedNoShotsDir_ = false;
    std::vector<std::string> failedShots_;

    std::uint64_t latestMicros_ = 0;
    SpeakerSynth synth_{kAudioSampleRate};
    WavStream wav_;  // open for --audio-out: the sound goes there as it is made
    std::uint64_t renderedSamples_ = 0;
};

// Reads and checks the script file and the options. Nothing, with the file
// and line at fault in `error`, when they cannot be used.
// A stop signal ends the wait for a script that is a FIFO.
std::unique_ptr<HeadlessHost> makeHeadlessHost(const HeadlessOptions& options, std::string& error);

// The same from script text already in memory; `sourceName` names it in errors.
std::unique_ptr<HeadlessHost> makeHeadlessHost(std::string_view scriptText,
                                               std::string_view sourceName,
                                               const HeadlessOptions& options, std::string& error);

}  // namespace zarkon

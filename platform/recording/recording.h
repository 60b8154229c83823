// Recorded games. A recording keeps everything the game took from outside
// while it was played: the start of the clock, every scan code with the safe
// point at which it arrived, the joystick readings, the answers to "when may
// input come next", and where the program was ended. Played back on any back
// end, it gives the same game: the same frames, score and files.
//
// The file is text, one record a line:
//
//   zarkon-recording 2                 format and its version
//   build <id>                         the program that made it
//   epoch <seconds>                    start of the clock
//   <n> keys <hex> <hex>:<hex> ...     scan codes taken at safe point n; after
//                                      a colon, the character the player's
//                                      layout typed with that key
//   <n> time <micros>                  emulated time at safe point n (a check)
//   <n> wait <k> <micros>              answer k (counted from 0) to "when may input
//                                      come next", as a delay from now
//   <n> stick <k> <c> <x> <y> <b1> <b2>  joystick reading k; x, y as -1.0..1.0
//   <n> end                            the program was ended at safe point n;
//                                      always the last line
//
// Waits and joystick readings are written only when they change; the ones
// between two changes repeat the last. A time record comes with every safe
// point that took keys and with every 1000th, so that a program that no
// longer plays the recording the same way is caught at once. A scan code is
// two hex digits. A recording without its end line was cut short (the disk
// filled up, the program was killed): a replay plays what there is and then
// stops, saying at which line the recording ends. A byte-order mark before
// the first line is skipped.
//
// A recording may hold at most kLargestRecordingBytes (over a hundred hours
// of play) and a line kLongestRecordingLine characters.
//
// Version 1, before keyboard layouts, has no characters: its keys are the US
// keyboard's, and it plays as it always did.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/host.h"

namespace zarkon {

inline constexpr std::uintmax_t kLargestRecordingBytes = 16u << 20;
inline constexpr std::size_t kLongestRecordingLine = 65536;

// The build that makes or plays a recording: the commit it was built from
// (12 hex digits), with "-modified" when the tree had changes not committed,
// or "no-git" when built from a source tree without git.
std::string buildId();

// The same, said plainly for --version.
std::string describeBuild();

// Passes everything through to the real back end and writes it down. The
// first write that fails is reported on standard error; the game goes on.
class RecordingHost : public HostOver {
public:
    // `name` names the file in messages.
    RecordingHost(Host& inner, std::ofstream out, std::string name = "the recording");
    ~RecordingHost() override;

    // Once the program has ended: writes the end line and closes the file.
    // False, with the reason in `error`, when any of the recording could not
    // be written.
    bool finish(std::string& error);

    std::int64_t epochSeconds() const override;
    void takeInput(std::uint64_t nowMicros, std::vector<std::uint8_t>& scanCodes,
                   std::vector<std::uint8_t>& characters) override;
    std::uint64_t nextInputMicros(std::uint64_t nowMicros) override;
    JoystickState joystick(std::uint64_t nowMicros) override;

    bool good() const { return !failed_ && static_cast<bool>(out_); }

private:
    void checkWritten();

    std::ofstream out_;
    std::string name_;
    bool failed_ = false;
    std::string failure_;
    bool finished_ = false;
    std::int64_t epoch_;
    std::uint64_t safePoint_ = 0;
    std::uint64_t joystickReads_ = 0;
    std::uint64_t waitAnswers_ = 0;
    std::optional<std::uint64_t> lastWait_;
    std::optional<JoystickState> lastStick_;
    bool endedAtSafePoint_ = false;
};

// Thrown when a recording does not fit the program playing it.
struct ReplayMismatch {
    std::string what;
};

// Thrown when the replay has played all a cut recording holds.
struct ReplayEndsEarly {
    std::string what;
};

// Plays a recording back: input from the file, display and sound to the real
// back end.
class ReplayHost : public HostOver {
public:
    // Nothing, with the reason in `error`, when the file cannot be read.
    // The file may be a FIFO; a stop signal ends the wait for it.
    static std::unique_ptr<ReplayHost> open(const std::filesystem::path& file, Host& inner,
                                            std::string& error);

    std::int64_t epochSeconds() const override { return epoch_; }
    void takeInput(std::uint64_t nowMicros, std::vector<std::uint8_t>& scanCodes,
                   std::vector<std::uint8_t>& characters) override;
    std::uint64_t nextInputMicros(std::uint64_t nowMicros) override;
    JoystickState joystick(std::uint64_t nowMicros) override;

    const std::string& recordedBuild() const { return build_; }

private:
    explicit ReplayHost(Host& inner) : HostOver(inner) {}
    [[noreturn]] void mismatch(const std::string& what) const;

    std::int64_t epoch_ = 0;
    int version_ = 1;
    std::string build_;
    std::map<std::uint64_t, std::vector<std::uint8_t>> keys_;        // by safe point
    std::map<std::uint64_t, std::vector<std::uint8_t>> characters_;  // beside keys_
    std::map<std::uint64_t, std::uint64_t> times_;                   // by safe point
    std::map<std::uint64_t, std::uint64_t> waits_;                   // by answer number
    std::map<std::uint64_t, JoystickState> sticks_;                  // by reading number
    std::optional<std::uint64_t> end_;
    std::uint64_t lastSafePoint_ = 0;  // the last one the recording mentions
    std::string cutAt_;                // without an end line: where it ends

    std::uint64_t safePoint_ = 0;
    std::uint64_t joystickReads_ = 0;
    std::uint64_t waitAnswers_ = 0;
    std::uint64_t wait_ = 2000;
    JoystickState stick_{};
};

}  // namespace zarkon

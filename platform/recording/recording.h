// Recorded games. A recording keeps everything the game took from outside
// while it was played: the start of the clock, every scan code with the safe
// point at which it arrived, the joystick readings, the answers to "when may
// input come next", and where the program was ended. Played back on any back
// end, it gives the same game: the same frames, score and files.
//
// The file is text, one record a line:
//
//   zarkon-recording 3                 format and its version
//   build <id>                         the program that made it
//   epoch <seconds>                    start of the clock
//   start <name> <hex>|-               a player's file the game started from
//                                      (its bytes, or - for none), so that
//                                      the game can be played again from
//                                      the same files elsewhere
//   <n> keys <hex> <hex>:<hex> ...     scan codes taken at safe point n; after
//                                      a colon, the character the player's
//                                      layout typed with that key
//   <n> time <micros>                  emulated time at safe point n (a check)
//   <n> wait <k> <micros>              answer k (counted from 0) to "when may input
//                                      come next", as a delay from now
//   <n> stick <k> <c> <x> <y> <b1> <b2>  joystick reading k; x, y as -1.0..1.0
//   <n> pause                          the player paused the game at safe
//                                      point n (no emulated time passed)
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
// keyboard's, and it plays as it always did. Versions 1 and 2 were played
// when every frame with the stick waited a little after its button reads;
// their replay waits there too, as recorded (Host::stickFramesWait).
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

// Counts the PC's safe points as a host laid over the back end sees them. A
// back end that cannot block (the web page) may ask the PC to sleep after
// takeInput (Host::sleepMillis); the PC then calls takeInput again at the
// same safe point and the same emulated time, until the back end lets it go
// on. Those calls are one safe point, so that a recording made over such a
// back end plays back over any other.
class SafePointCount {
public:
    // At each takeInput: true when it opens a new safe point.
    bool takeInput() {
        const bool fresh = !again_;
        if (fresh) ++count_;
        again_ = false;
        afterInput_ = true;
        return fresh;
    }
    void advanced() { afterInput_ = again_ = false; }
    void sleepAsked(std::uint32_t millis) { again_ = millis != 0 && afterInput_; }
    std::uint64_t now() const { return count_; }

private:
    std::uint64_t count_ = 0;
    bool afterInput_ = false;
    bool again_ = false;
};

inline constexpr std::uintmax_t kLargestRecordingBytes = 16u << 20;
inline constexpr std::size_t kLongestRecordingLine = 65536;
// The player's files a recording may carry, and how large each may be.
inline constexpr std::size_t kMostStartFiles = 16;
inline constexpr std::size_t kLargestStartFileBytes = 4096;

// A player's file as the game found it at the start: its bytes, or nothing.
using StartFiles = std::map<std::string, std::optional<std::vector<std::uint8_t>>>;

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

    // The player's files the game starts from; before the program runs.
    void startFiles(const StartFiles& files);

    std::int64_t epochSeconds() const override;
    void takeInput(std::uint64_t nowMicros, std::vector<std::uint8_t>& scanCodes,
                   std::vector<std::uint8_t>& characters) override;
    std::uint64_t nextInputMicros(std::uint64_t nowMicros) override;
    JoystickState joystick(std::uint64_t nowMicros) override;
    void advanceTo(std::uint64_t micros) override;
    std::uint32_t sleepMillis() override;

    bool good() const { return !failed_ && static_cast<bool>(out_); }

private:
    void checkWritten();

    std::ofstream out_;
    std::string name_;
    bool failed_ = false;
    std::string failure_;
    bool finished_ = false;
    std::int64_t epoch_;
    SafePointCount safePoints_;
    std::uint64_t joystickReads_ = 0;
    std::uint64_t waitAnswers_ = 0;
    std::optional<std::uint64_t> lastWait_;
    std::optional<JoystickState> lastStick_;
    std::uint32_t pausesSeen_ = 0;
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
    void advanceTo(std::uint64_t micros) override;
    std::uint32_t sleepMillis() override;
    bool stickFramesWait() override { return version_ < 3; }

    const std::string& recordedBuild() const { return build_; }
    // Once the program has ended: whether it ended where the recording does,
    // having taken all its input.
    bool playedToEnd() const { return end_ && safePoints_.now() + 1 >= *end_; }
    // The player's files it was made from; empty when it names none (made
    // before recordings carried them).
    const StartFiles& startFiles() const { return startFiles_; }
    // Pauses the recording noted, all of them and those played so far.
    std::uint32_t recordedPauses() const { return static_cast<std::uint32_t>(pausesAt_.size()); }
    std::uint32_t pauses() const override { return pausesPlayed_; }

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
    std::vector<std::uint64_t> pausesAt_;                            // safe points
    StartFiles startFiles_;
    std::uint32_t pausesPlayed_ = 0;
    std::optional<std::uint64_t> end_;
    std::uint64_t lastSafePoint_ = 0;  // the last one the recording mentions
    std::string cutAt_;                // without an end line: where it ends

    SafePointCount safePoints_;
    std::uint64_t joystickReads_ = 0;
    std::uint64_t waitAnswers_ = 0;
    std::uint64_t wait_ = 2000;
    JoystickState stick_{};
};

}  // namespace zarkon

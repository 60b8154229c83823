#include "platform/headless/headless_host.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/file_writers/png_writer.h"
#include "platform/file_writers/wav_writer.h"
#include "platform/game_files/messages.h"
#include "platform/host_common/display.h"
#include "platform/os/os.h"
#include "platform/pc/pc.h"

namespace zarkon {
namespace {

// Scripts are short texts; anything this big is the wrong file.
constexpr std::uintmax_t kLargestScriptBytes = 16u << 20;
// Over a hundred days of emulated time: no run is meant to be longer, and
// the limit keeps the microsecond count well inside 64 bits.
constexpr double kLongestRunSeconds = 1e7;

std::uint64_t sampleAt(std::uint64_t micros) { return micros * kAudioSampleRate / 1'000'000; }

}  // namespace

HeadlessHost::HeadlessHost(Script script, HeadlessOptions options)
    : script_(std::move(script)),
      options_(std::move(options)),
      maxMicros_(static_cast<std::uint64_t>(
          std::clamp(options_.maxSeconds, 0.0, kLongestRunSeconds) * 1e6)) {}

std::int64_t HeadlessHost::epochSeconds() const { return options_.epoch; }

void HeadlessHost::noteTime(std::uint64_t micros) {
    latestMicros_ = std::max(latestMicros_, micros);
}

void HeadlessHost::takeInput(std::uint64_t nowMicros, std::vector<std::uint8_t>& scanCodes) {
    noteTime(nowMicros);
    if (ended_) throw ProgramExit{};

    // Nothing that the script puts after the end of the longest run happens.
    std::uint64_t upTo = std::min(nowMicros, maxMicros_);
    while (nextEvent_ < script_.events.size() && script_.events[nextEvent_].micros <= upTo) {
        const ScriptEvent& event = script_.events[nextEvent_++];
        switch (event.kind) {
            case ScriptEvent::Kind::Keys:
                scanCodes.insert(scanCodes.end(), event.scanCodes.begin(), event.scanCodes.end());
                break;
            case ScriptEvent::Kind::Shot:
                writeShot(event);
                break;
            case ScriptEvent::Kind::Quit:
                ended_ = true;
                throw ProgramExit{};
            case ScriptEvent::Kind::Stick:
            case ScriptEvent::Kind::Button:
                break;  // joystick() reads these
        }
    }
    if (nowMicros >= script_.endMicros) {
        ended_ = true;
        throw ProgramExit{};
    }
    if (nowMicros >= maxMicros_) {
        ended_ = true;
        PlayerMessage() << options_.script.string() << ": stopped after " << options_.maxSeconds
                        << " s of emulated time";
        throw ProgramExit{};
    }
}

std::uint64_t HeadlessHost::nextInputMicros(std::uint64_t nowMicros) {
    std::uint64_t next = std::min(script_.endMicros, maxMicros_);
    if (nextEvent_ < script_.events.size()) {
        next = std::min(next, script_.events[nextEvent_].micros);
    }
    return std::max(next, nowMicros);
}

void HeadlessHost::advanceTo(std::uint64_t micros) { noteTime(micros); }

void HeadlessHost::present(std::uint64_t nowMicros, const std::uint8_t* videoMemory,
                           const std::uint8_t* dac) {
    noteTime(nowMicros);
    videoMemory_ = videoMemory;
    dac_ = dac;
}

void HeadlessHost::speaker(std::uint64_t nowMicros, bool on, std::uint16_t divisor) {
    noteTime(nowMicros);
    if (!options_.audioOut) return;
    // All that is before `now` is settled: a later change cannot land there.
    renderAudioUpTo(nowMicros);
    synth_.change(nowMicros, on, divisor);
}

JoystickState HeadlessHost::joystick(std::uint64_t nowMicros) {
    while (nextJoystick_ < script_.events.size() &&
           script_.events[nextJoystick_].micros <= nowMicros) {
        const ScriptEvent& event = script_.events[nextJoystick_++];
        if (event.kind == ScriptEvent::Kind::Stick) {
            stick_.connected = true;
            stick_.x = event.x;
            stick_.y = event.y;
        } else if (event.kind == ScriptEvent::Kind::Button) {
            stick_.connected = true;
            (event.button == 1 ? stick_.button1 : stick_.button2) = event.down;
        }
    }
    return stick_;
}

void HeadlessHost::writeShot(const ScriptEvent& shot) {
    if (!options_.shotsDir) {
        if (!warnedNoShotsDir_) {
            PlayerMessage() << options_.script.string() << ":" << shot.line
                            << ": no --shots directory given; screenshots are skipped";
            warnedNoShotsDir_ = true;
        }
        return;
    }
    // Until the PC first shows something, the screen is black.
    std::vector<std::uint8_t> rgb = videoMemory_ && dac_
                                        ? displayToRgb(videoMemory_, dac_)
                                        : std::vector<std::uint8_t>(kDisplayPixels * 3);
    std::string error;
    if (!writePng(*options_.shotsDir / shot.shotFile, rgb.data(), kDisplayWidth, kDisplayHeight,
                  error)) {
        PlayerMessage() << options_.script.string() << ":" << shot.line << ": " << error;
        failedShots_.push_back(shot.shotFile);
    }
}

void HeadlessHost::renderAudioUpTo(std::uint64_t micros) {
    std::uint64_t target = sampleAt(micros);
    if (target <= samples_.size()) return;
    std::size_t done = samples_.size();
    samples_.resize(target);
    synth_.render(samples_.data() + done, samples_.size() - done);
}

bool HeadlessHost::finish(std::string& error) {
    error.clear();
    if (options_.audioOut) {
        // A burst of tones at the very end of a run is spread out past it.
        renderAudioUpTo(std::max(latestMicros_, synth_.timelineEndMicros()));
        std::string wavError;
        if (!writeWav(*options_.audioOut, samples_, kAudioSampleRate, wavError)) error = wavError;
    }
    if (!failedShots_.empty()) {
        if (!error.empty()) error += "; ";
        error += std::to_string(failedShots_.size()) +
                 " screenshot(s) could not be written, the first " + failedShots_.front();
    }
    return error.empty();
}

std::unique_ptr<HeadlessHost> makeHeadlessHost(std::string_view scriptText,
                                               std::string_view sourceName,
                                               const HeadlessOptions& options, std::string& error) {
    if (!std::isfinite(options.maxSeconds) || options.maxSeconds <= 0 ||
        options.maxSeconds > kLongestRunSeconds) {
        error = "--max-seconds must be more than 0 and at most " +
                std::to_string(static_cast<long long>(kLongestRunSeconds));
        return nullptr;
    }
    // The PC's clock counts seconds since 1970 in 32 bits.
    if (options.epoch < 0 || options.epoch > std::numeric_limits<std::int32_t>::max()) {
        error = "--epoch must be 0.." + std::to_string(std::numeric_limits<std::int32_t>::max());
        return nullptr;
    }
    if (options.shotsDir) {
        std::error_code ec;
        std::filesystem::create_directories(*options.shotsDir, ec);
        if (ec || !std::filesystem::is_directory(*options.shotsDir, ec)) {
            error = options.shotsDir->string() + ": cannot use as the screenshot directory" +
                    (ec ? ": " + ec.message() : std::string());
            return nullptr;
        }
    }
    if (options.audioOut) {
        std::filesystem::path parent = options.audioOut->parent_path();
        std::error_code ec;
        if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
            error = options.audioOut->string() + ": there is no directory " + parent.string();
            return nullptr;
        }
        if (std::filesystem::is_directory(*options.audioOut, ec)) {
            error = options.audioOut->string() + ": is a directory, not a file to write";
            return nullptr;
        }
    }
    auto script = parseScript(scriptText, sourceName, error);
    if (!script) return nullptr;
    HeadlessOptions kept = options;
    if (kept.script.empty()) kept.script = std::string(sourceName);  // names it in notes
    return std::make_unique<HeadlessHost>(std::move(*script), std::move(kept));
}

std::unique_ptr<HeadlessHost> makeHeadlessHost(const HeadlessOptions& options, std::string& error) {
    const std::string name = options.script.string();
    std::error_code ec;
    if (os::namesADevice(options.script)) {
        error = name + ": is a device, not a script";
        return nullptr;
    }
    if (std::filesystem::is_directory(options.script, ec)) {
        error = name + ": is a directory, not a script";
        return nullptr;
    }
    std::ifstream file(options.script, std::ios::binary);
    if (!file) {
        error = name + ": cannot read the script";
        return nullptr;
    }
    std::string text;
    char buffer[4096];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(file.gcount()));
        if (text.size() > kLargestScriptBytes) {
            error = name + ": too large for a script";
            return nullptr;
        }
    }
    if (file.bad()) {
        error = name + ": cannot read the script";
        return nullptr;
    }
    return makeHeadlessHost(text, name, options, error);
}

}  // namespace zarkon

/*
 * Plays a parsed script against emulated time and writes out the screenshots and speaker sound
 * that the run asks for. The two makers at the end check the options, parse the script and open
 * the sound file before they hand out a host. From then on takeInput() and joystick() walk the
 * same event list, each with its own index, while present() and speaker() take in what the PC
 * shows and sounds. ProgramExit, thrown from takeInput(), ends the run; finish() then completes
 * the sound up to the latest time noted and reports failed writes.
 */
#include "platform/headless/headless_host.h"

#include <algorithm>
#include <system_error>

#include "platform/file_writers/png_writer.h"
#include "platform/file_writers/wav_writer.h"
#include "platform/game_files/messages.h"
#include "platform/host_common/display.h"
#include "platform/pc/pc.h"

namespace zarkon {
namespace {

// Multiplies first and rounds down: 1000 microseconds give 44 samples, not 44.1. Callers pass the
// time since the start and not a step, so the rounding does not add up over a run. At the longest
// run, 10^13 microseconds, the product is 4.41 * 10^17 and fits in 64 bits.
std::uint64_t sampleAt(std::uint64_t micros) { return micros * kAudioSampleRate / 1'000'000; }

}  // namespace

// maxMicros_ is worked out from the member options_, since the parameter has been moved from by
// then; options_ must stay declared before maxMicros_. 600 seconds become 600,000,000
// microseconds.
HeadlessHost::HeadlessHost(Script script, HeadlessOptions options)
    : script_(std::move(script)),
      options_(std::move(options)),
      maxMicros_(static_cast<std::uint64_t>(
          std::clamp(options_.maxSeconds, 0.0, static_cast<double>(kLongestHeadlessRunSeconds)) *
          1e6)) {}

std::int64_t HeadlessHost::epochSeconds() const { return options_.epoch; }

void HeadlessHost::noteTime(std::uint64_t micros) {
    latestMicros_ = std::max(latestMicros_, micros);
}

// A script types as the US keyboard does: no characters of a layout.
void HeadlessHost::takeInput(std::uint64_t nowMicros, std::vector<std::uint8_t>& scanCodes,
                             std::vector<std::uint8_t>&) {
    noteTime(nowMicros);
    // Every call after the end throws again, so that no event past a `quit` is handled.
    if (ended_) throw ProgramExit{};

    // Nothing that the script puts after the end of the longest run happens.
    std::uint64_t upTo = std::min(nowMicros, maxMicros_);
    // The parser adds events in time order, so the first one still to come ends the loop.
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
    // Checked after the events, so that those at the very end still happen, such as the key
    // release of a last `tap`. It also goes before the time limit: a script that ends right at the
    // limit ends without a message.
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
    // An event that is already due counts as due now, never as a time in the past.
    return std::max(next, nowMicros);
}

void HeadlessHost::advanceTo(std::uint64_t micros) {
    noteTime(micros);
    // No change to come can land before now: the sound so far goes to its file.
    if (options_.audioOut) renderAudioUpTo(micros);
}

void HeadlessHost::present(std::uint64_t nowMicros, const std::uint8_t* videoMemory,
                           const std::uint8_t* dac) {
    noteTime(nowMicros);
    // Only the pointers are kept: a later shot reads what the memory holds at that moment.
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

// Has an index of its own because takeInput() steps over stick and button events without using
// them. All events up to now are applied in order, so the last setting wins.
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

// A failed shot does not stop the run: it is reported here and its name kept for finish(). Without
// a shots directory a shot is skipped and does not count as failed.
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
    static const std::array<std::uint8_t, kDisplayPixels> black{};
    const auto palette = dacPalette(dac_ ? dac_ : black.data());
    std::string error;
    if (!writeIndexedPng(*options_.shotsDir / shot.shotFile,
                         videoMemory_ && dac_ ? videoMemory_ : black.data(), palette.data(), 256,
                         kDisplayWidth, kDisplayHeight, error)) {
        PlayerMessage() << options_.script.string() << ":" << shot.line << ": " << error;
        failedShots_.push_back(shot.shotFile);
    }
}

bool HeadlessHost::openAudioOut(std::string& error) {
    return !options_.audioOut || wav_.open(*options_.audioOut, kAudioSampleRate, error);
}

// renderedSamples_ counts what the file already has, so a time at or before it adds nothing.
// 10,000 missing samples go out as 4096, 4096 and 1808.
void HeadlessHost::renderAudioUpTo(std::uint64_t micros) {
    const std::uint64_t target = sampleAt(micros);
    std::int16_t piece[4096];
    while (renderedSamples_ < target) {
        const auto count = static_cast<std::size_t>(
            std::min<std::uint64_t>(target - renderedSamples_, std::size(piece)));
        synth_.render(piece, count);
        wav_.append(piece, count);
        renderedSamples_ += count;
    }
}

bool HeadlessHost::finish(std::string& error) {
    error.clear();
    if (options_.audioOut) {
        // A burst of tones at the very end of a run is spread out past it.
        renderAudioUpTo(std::max(latestMicros_, synth_.timelineEndMicros()));
        std::string wavError;
        if (!wav_.finish(wavError)) error = wavError;
    }
    if (!failedShots_.empty()) {
        if (!error.empty()) error += "; ";
        error += std::to_string(failedShots_.size()) +
                 " screenshot(s) could not be written, the first " + failedShots_.front();
    }
    return error.empty();
}

namespace {

// The options a headless run cannot use; empty when they are fine.
std::string checkOptions(const HeadlessOptions& options) {
    if (options.shotsDir) {
        std::error_code ec;
        std::filesystem::create_directories(*options.shotsDir, ec);
        if (ec || !std::filesystem::is_directory(*options.shotsDir, ec)) {
            return options.shotsDir->string() + ": cannot use as the screenshot directory" +
                   (ec ? ": " + ec.message() : std::string());
        }
    }
    if (options.audioOut) {
        // The directory of the sound file is not created, unlike the one for shots. A bare file
        // name has an empty parent and passes.
        std::filesystem::path parent = options.audioOut->parent_path();
        std::error_code ec;
        if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
            return options.audioOut->string() + ": there is no directory " + parent.string();
        if (std::filesystem::is_directory(*options.audioOut, ec))
            return options.audioOut->string() + ": is a directory, not a file to write";
    }
    return {};
}

// Opens the sound file last, once the options and the script have passed.
std::unique_ptr<HeadlessHost> hostFor(Script script, std::string_view sourceName,
                                      const HeadlessOptions& options, std::string& error) {
    HeadlessOptions kept = options;
    if (kept.script.empty()) kept.script = std::string(sourceName);  // names it in notes
    auto host = std::make_unique<HeadlessHost>(std::move(script), std::move(kept));
    if (!host->openAudioOut(error)) return nullptr;
    return host;
}

}  // namespace

// The options come first, so the shots directory may already have been made when the script turns
// out to be bad.
std::unique_ptr<HeadlessHost> makeHeadlessHost(std::string_view scriptText,
                                               std::string_view sourceName,
                                               const HeadlessOptions& options, std::string& error) {
    error = checkOptions(options);
    if (!error.empty()) return nullptr;
    auto script = parseScript(scriptText, sourceName, error);
    if (!script) return nullptr;
    return hostFor(std::move(*script), sourceName, options, error);
}

std::unique_ptr<HeadlessHost> makeHeadlessHost(const HeadlessOptions& options, std::string& error) {
    error = checkOptions(options);
    if (!error.empty()) return nullptr;
    auto script = readScriptFile(options.script, error);
    if (!script) return nullptr;
    return hostFor(std::move(*script), options.script.string(), options, error);
}

}  // namespace zarkon

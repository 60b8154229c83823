// zarkon: the game in a window, or headless with a script.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/exit_codes.h"
#include "app/program_flow.h"
#include "platform/display.h"
#include "platform/game_directory.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/stop_signals.h"
#include "platform/messages.h"
#include "platform/pc.h"
#include "platform/png_writer.h"
#include "platform/recording.h"
#ifdef ZARKON_HAVE_SDL
#include "platform/sdl/sdl_host.h"
#endif

namespace {

using zarkon::PlayerMessage;

struct Options {
    bool headless = false;
    std::optional<std::filesystem::path> script;
    std::optional<std::int64_t> epoch;
    std::optional<std::filesystem::path> shots;
    std::optional<std::filesystem::path> audioOut;
    std::optional<std::filesystem::path> dir;
    std::optional<double> maxSeconds;
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> replay;
    std::optional<std::filesystem::path> finalShot;
};

constexpr std::string_view kUsage =
    "usage: zarkon [--dir GAMEDIR] [--record FILE | --replay FILE] [--final-shot FILE.png]\n"
    "       zarkon --headless --script FILE [--epoch SECONDS] [--shots DIR]\n"
    "              [--audio-out FILE.wav] [--dir GAMEDIR] [--max-seconds N]\n"
    "              [--record FILE] [--final-shot FILE.png]\n"
    "       zarkon --headless --replay FILE [--shots DIR] [--audio-out FILE.wav]\n"
    "              [--dir GAMEDIR] [--final-shot FILE.png]\n"
    "exit codes: 0 a normal end; 1 the game cannot run (a data file missing or unusable,\n"
    "            no window, a recording, final shot, screenshot or sound file not written\n"
    "            whole); 2 a bad command line (an option, script or recording that cannot\n"
    "            be used); 3 a replay stopped: the program no longer plays it as recorded,\n"
    "            or the recording ends early; 128 + N a headless run ended by signal N\n"
    "            (SIGTERM, SIGINT)\n";

bool parseNumber(std::string_view text, double& out) {
    const std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size();
}

// False with a message on a bad command line.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string_view name) -> std::optional<std::string_view> {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return std::nullopt;
            }
            return std::string_view(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            error.clear();
            return false;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--script" || arg == "--shots" || arg == "--audio-out" ||
                   arg == "--dir" || arg == "--record" || arg == "--replay" ||
                   arg == "--final-shot") {
            auto v = value(arg);
            if (!v) return false;
            std::filesystem::path p{std::string(*v)};
            if (arg == "--record") o.record = p;
            if (arg == "--replay") o.replay = p;
            if (arg == "--final-shot") o.finalShot = p;
            if (arg == "--script") o.script = p;
            if (arg == "--shots") o.shots = p;
            if (arg == "--audio-out") o.audioOut = p;
            if (arg == "--dir") o.dir = p;
        } else if (arg == "--epoch" || arg == "--max-seconds") {
            auto v = value(arg);
            if (!v) return false;
            double number = 0;
            if (!parseNumber(*v, number) || number < 0) {
                error = std::string(arg) + ": not a number: " + std::string(*v);
                return false;
            }
            if (arg == "--epoch") o.epoch = static_cast<std::int64_t>(number);
            else o.maxSeconds = number;
        } else {
            error = "unknown option: " + std::string(arg);
            return false;
        }
    }
    if (o.record && o.replay) {
        error = "--record and --replay cannot be used together";
        return false;
    }
    if (o.replay && (o.script || o.epoch)) {
        error = "a replay brings its own input and clock: no --script or --epoch";
        return false;
    }
    if (o.headless && !o.script && !o.replay) {
        error = "--headless needs --script FILE or --replay FILE";
        return false;
    }
    if (!o.headless && (o.script || o.shots || o.audioOut || o.epoch || o.maxSeconds)) {
        error = "--script, --shots, --audio-out, --epoch and --max-seconds need --headless";
        return false;
    }
    return true;
}

std::filesystem::path programPath(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(argv0) : self;
}

bool writeFinalShot(zarkon::Pc& pc, const std::filesystem::path& file) {
    static const zarkon::VideoMemory blank{};
    const std::uint8_t* shown = pc.videoMode() == 0x13 ? pc.videoMemory().data() : blank.data();
    const auto rgb = zarkon::displayToRgb(shown, pc.dac().data());
    std::string error;
    if (zarkon::writePng(file, rgb.data(), zarkon::kDisplayWidth, zarkon::kDisplayHeight, error))
        return true;
    PlayerMessage() << error;
    return false;
}

// Runs the program on a back end, with the recording or replay wrapped
// around it (and, headless, the stop on SIGTERM and SIGINT around those);
// returns the exit code.
int runOn(zarkon::Host& backEnd, zarkon::GameDirectory& files, const Options& options,
          bool stopOnSignals = false) {
    std::unique_ptr<zarkon::RecordingHost> recorder;
    std::unique_ptr<zarkon::ReplayHost> player;
    zarkon::Host* host = &backEnd;
    std::string error;
    if (options.record) {
        std::ofstream out(*options.record, std::ios::trunc);
        if (!out) {
            PlayerMessage() << "cannot write the recording " << options.record->string();
            return zarkon::kExitBadCommandLine;
        }
        recorder = std::make_unique<zarkon::RecordingHost>(
            backEnd, std::move(out), "the recording " + options.record->string());
        host = recorder.get();
    } else if (options.replay) {
        player = zarkon::ReplayHost::open(*options.replay, backEnd, error);
        if (!player) {
            PlayerMessage() << error;
            return zarkon::kExitBadCommandLine;
        }
        if (player->recordedBuild() != zarkon::buildId())
            PlayerMessage() << "the recording was made by build " << player->recordedBuild()
                            << ", this is build " << zarkon::buildId()
                            << "; playing it as long as it matches";
        host = player.get();
    }

    std::optional<zarkon::StopOnSignal> stopper;
    if (stopOnSignals) host = &stopper.emplace(*host);

    zarkon::Pc pc(*host, files);
    auto program = std::make_unique<zarkon::ProgramFlow>(pc);
    int code = zarkon::kExitNormal;
    try {
        code = program->run();
    } catch (const zarkon::ProgramExit&) {
        code = zarkon::kExitNormal;  // window closed or script ended: every file is already saved
    } catch (const zarkon::ReplayMismatch& m) {
        PlayerMessage() << m.what << "; stopped";
        code = zarkon::kExitReplayMismatch;
    } catch (const zarkon::ReplayEndsEarly& m) {
        PlayerMessage() << m.what << "; stopped";
        code = zarkon::kExitReplayMismatch;
    }
    if (recorder && !recorder->finish(error)) {
        PlayerMessage() << error;
        if (code == zarkon::kExitNormal) code = zarkon::kExitFatal;
    }
    if (options.finalShot && !writeFinalShot(pc, *options.finalShot) && code == zarkon::kExitNormal)
        code = zarkon::kExitFatal;
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        if (error.empty()) {  // --help
            std::cout << kUsage;
            return zarkon::kExitNormal;
        }
        PlayerMessage() << error;
        std::cerr << kUsage;
        return zarkon::kExitBadCommandLine;
    }

    const auto root = zarkon::findGameDirectory(options.dir, programPath(argv[0]));
    zarkon::GameDirectory files(root);

    if (options.headless) {
        zarkon::HeadlessOptions h;
        if (options.epoch) h.epoch = *options.epoch;
        h.shotsDir = options.shots;
        h.audioOut = options.audioOut;
        if (options.maxSeconds) h.maxSeconds = *options.maxSeconds;
        std::unique_ptr<zarkon::HeadlessHost> host;
        if (options.script) {
            h.script = *options.script;
            host = zarkon::makeHeadlessHost(h, error);
        } else {
            // A replay brings its own input; the headless back end only shows and sounds.
            host = zarkon::makeHeadlessHost("", "replay", h, error);
        }
        if (!host) {
            PlayerMessage() << error;
            return zarkon::kExitBadCommandLine;
        }
        zarkon::installStopSignalHandlers();
        int code = runOn(*host, files, options, true);
        if (!host->finish(error)) {
            PlayerMessage() << error;
            if (code == zarkon::kExitNormal) code = zarkon::kExitFatal;
        }
        if (const int signal = zarkon::stopSignal(); signal != 0) {
            PlayerMessage() << "ended by signal " << signal;
            return zarkon::kExitBySignal + signal;
        }
        return code;
    }

#ifdef ZARKON_HAVE_SDL
    if (!zarkon::sdlDisplayAvailable(error)) {
        PlayerMessage() << "no display to open a window on (" << error
                        << "); to play without one: zarkon --headless --script FILE";
        return zarkon::kExitFatal;
    }
    auto host = zarkon::makeSdlHost(files, error);
    if (!host) {
        PlayerMessage() << error;
        return zarkon::kExitFatal;
    }
    return runOn(*host, files, options);
#else
    PlayerMessage() << "built without a window; to play: zarkon --headless --script FILE";
    return zarkon::kExitFatal;
#endif
}

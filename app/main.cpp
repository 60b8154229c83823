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
#include "platform/file_writers/png_writer.h"
#include "platform/game_files/file_roots.h"
#include "platform/game_files/game_directory.h"
#include "platform/game_files/messages.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/stop_on_signal.h"
#include "platform/host_common/display.h"
#include "platform/host_common/port_settings.h"
#include "platform/host_common/window_options.h"
#include "platform/os/os.h"
#include "platform/pc/pc.h"
#include "platform/recording/recording.h"
#ifdef ZARKON_HAVE_SDL
#include "platform/sdl/sdl_host.h"
#endif

#ifndef ZARKON_VERSION
#define ZARKON_VERSION "0.0.0"
#endif

namespace {

using zarkon::PlayerMessage;

struct Options {
    bool help = false;
    bool version = false;
    bool keys = false;
    bool headless = false;
    std::optional<std::filesystem::path> script;
    std::optional<std::int64_t> epoch;
    std::optional<std::filesystem::path> shots;
    std::optional<std::filesystem::path> audioOut;
    std::optional<std::filesystem::path> dir;
    std::optional<std::filesystem::path> saveDir;
    std::optional<double> maxSeconds;
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> replay;
    std::optional<std::filesystem::path> finalShot;
    zarkon::WindowOptions window;
    bool windowOptionGiven = false;
};

constexpr std::string_view kUsage =
    "usage: zarkon [--dir DIR] [--savedir DIR] [--record FILE | --replay FILE]\n"
    "              [--final-shot FILE.png] [WINDOW OPTION]...\n"
    "       zarkon --headless --script FILE [OPTION]...\n"
    "       zarkon --headless --replay FILE [OPTION]...\n"
    "Try 'zarkon --help' for more.\n";

// Kept in the shape help2man reads: the man page is made from it. The
// window's own options go between the two halves.
constexpr std::string_view kHelp =
    "Usage: zarkon [OPTION]...\n"
    "Steer a ship through a field of drifting rocks and shoot them to pieces: the\n"
    "arcade shooter from DOS, frame for frame, in a window with sound, or headless\n"
    "with a script of key presses for tests and automation.\n"
    "\n"
    "Options:\n"
    "      --dir DIR               play in place: read the game's data (pictures,\n"
    "                              fonts, zarkon.dat) from DIR and save the player's\n"
    "                              files there\n"
    "      --savedir DIR           save the player's files (speed, high scores,\n"
    "                              initials, input device, screenshots) in DIR\n"
    "      --record FILE           keep everything the game takes from outside\n"
    "                              (clock, keys, joystick) in FILE, to replay it\n"
    "                              later\n"
    "      --replay FILE           play a recorded game back as the same game\n"
    "      --final-shot FILE.png   write the last screen of the run as a PNG file\n"
    "      --headless              run without a window or sound device, on emulated\n"
    "                              time, as fast as the machine allows; needs\n"
    "                              --script or --replay\n"
    "      --script FILE           drive a headless run by a script of timed key\n"
    "                              presses\n"
    "      --epoch SECONDS         the clock at the start of a headless run, in\n"
    "                              seconds since 1970 (default 1000000000)\n"
    "      --shots DIR             where the script's 'shot NAME' writes NAME.png\n"
    "      --audio-out FILE.wav    write the PC speaker's sound of a headless run\n"
    "      --max-seconds N         end a headless run after N seconds of emulated\n"
    "                              time (default 600)\n";
constexpr std::string_view kHelpEnd =
    "      --keys                  show the game's keys and the keys that press them\n"
    "                              (key_ lines in settings.ini), and exit\n"
    "  -h, --help                  show this help and exit\n"
    "      --version               show the version and the build's commit, and exit\n"
    "\n"
    "Keys: Left and Right turn, Up moves forward, Down brakes, Space fires, Ctrl\n"
    "jumps, Escape ends the game. In the menu F9 and F10 make the game slower and\n"
    "faster. In the window Alt+Enter toggles full screen, F11 turns the sound off\n"
    "and on, F12 saves a screenshot and Pause pauses (so does leaving the window;\n"
    "any key or gamepad button plays on). A gamepad plays the menus too: the README\n"
    "says how.\n"
    "\n"
    "Files: the game's data is read from the first of: --dir; the current\n"
    "directory when it holds zarkon.dat; the game directory beside the program;\n"
    "the installed data directory. The player's files go to --savedir; else, when\n"
    "the game plays in place (--dir, or its own build tree), beside the data; else\n"
    "to $XDG_DATA_HOME/zarkon (~/.local/share/zarkon when XDG_DATA_HOME is unset\n"
    "or empty). A file there wins over the same name in the game's data.\n"
    "\n"
    "exit codes: 0 a normal end; 1 the game cannot run (a data file missing or\n"
    "unusable, no window, a recording, final shot, screenshot or sound file not\n"
    "written whole); 2 a bad command line (an option, script or recording that\n"
    "cannot be used); 3 a replay stopped: the program no longer plays it as\n"
    "recorded, or the recording ends early; 128 + N a headless run ended by\n"
    "signal N (SIGTERM, SIGINT).\n";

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
        const auto windowOption = zarkon::parseWindowOption(argc, argv, i, o.window, error);
        if (windowOption == zarkon::OptionMatch::bad) return false;
        if (windowOption == zarkon::OptionMatch::taken) {
            o.windowOptionGiven = true;
            continue;
        }
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            // Asked for help, the rest of the line does not matter.
            o.help = arg != "--version";
            o.version = arg == "--version";
            return true;
        } else if (arg == "--keys") {
            o.keys = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--script" || arg == "--shots" || arg == "--audio-out" ||
                   arg == "--dir" || arg == "--savedir" || arg == "--record" || arg == "--replay" ||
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
            if (arg == "--savedir") o.saveDir = p;
        } else if (arg == "--epoch" || arg == "--max-seconds") {
            auto v = value(arg);
            if (!v) return false;
            double number = 0;
            if (!parseNumber(*v, number) || number < 0) {
                error = std::string(arg) + ": not a number: " + std::string(*v);
                return false;
            }
            if (arg == "--epoch")
                o.epoch = static_cast<std::int64_t>(number);
            else
                o.maxSeconds = number;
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
    if (o.headless && o.windowOptionGiven) {
        error = "the window and sound options need a window: not with --headless";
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
        PlayerMessage() << error;
        std::cerr << kUsage;
        return zarkon::kExitBadCommandLine;
    }
    if (options.help) {
        std::cout << kHelp << zarkon::kWindowOptionsHelp << kHelpEnd;
        return zarkon::kExitNormal;
    }
    if (options.version) {
        std::cout << "zarkon " << ZARKON_VERSION << " (build " << zarkon::buildId() << ")\n"
                  << "Copyright (c) 2026 the ZARKON developers. MIT licence: see LICENSE.\n";
        return zarkon::kExitNormal;
    }

    const auto found = zarkon::findFileRoots(
        zarkon::rootSearchHere(options.dir, options.saveDir, programPath(argv[0])));
    if (!found.roots) {
        PlayerMessage() << zarkon::describeMissingData(found.searched);
        return zarkon::kExitFatal;
    }
    if (const auto line = zarkon::describeRoots(*found.roots); !line.empty())
        PlayerMessage() << line;
    zarkon::GameDirectory files(found.roots->dataRoot, found.roots->userRoot);

    if (options.keys) {
        const zarkon::PortSettings settings = zarkon::loadPortSettings(files);
        std::cout << "The game's keys and the keys that press them (key_ lines in "
                  << (files.userRoot() / zarkon::kPortSettingsFile).string() << "):\n"
                  << settings.keys.describe();
        return zarkon::kExitNormal;
    }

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
        zarkon::os::installStopSignalHandlers();
        int code = runOn(*host, files, options, true);
        if (!host->finish(error)) {
            PlayerMessage() << error;
            if (code == zarkon::kExitNormal) code = zarkon::kExitFatal;
        }
        if (const int signal = zarkon::os::stopSignal(); signal != 0) {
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
    auto host = zarkon::makeSdlHost(files, options.window, error);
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

// zarkon: the game in a window, or headless with a script.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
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
#include "platform/os/os.h"
#include "platform/pc/pc.h"
#include "platform/recording/recording.h"
#ifdef ZARKON_HAVE_SDL
#include "platform/sdl/sdl_host.h"
#endif

namespace {

using zarkon::PlayerMessage;
using Options = zarkon::CommandLineOptions;

bool writeFinalShot(zarkon::Pc& pc, const std::filesystem::path& file) {
    static const zarkon::VideoMemory blank{};
    const std::uint8_t* shown = pc.videoMode() == 0x13 ? pc.videoMemory().data() : blank.data();
    const auto palette = zarkon::dacPalette(pc.dac().data());
    std::string error;
    if (zarkon::writeIndexedPng(file, shown, palette.data(), 256, zarkon::kDisplayWidth,
                                zarkon::kDisplayHeight, error))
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
        // Binary: the same bytes on every system (no CR before each line end on Windows).
        std::ofstream out(*options.record, std::ios::binary | std::ios::trunc);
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
    zarkon::os::ignoreBrokenPipes();
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto commandLine = zarkon::parseCommandLine(args);
    if (const auto code = zarkon::answerWithoutRunning(commandLine, std::cout, std::cerr))
        return *code;
    const Options& options = commandLine.options;

    const auto found = zarkon::findFileRoots(
        zarkon::rootSearchHere(options.dir, options.saveDir, zarkon::os::programPath(argv[0])));
    if (!found.roots) {
        PlayerMessage() << zarkon::describeMissingData(found.searched);
        return zarkon::kExitFatal;
    }
    if (const auto line = zarkon::describeRoots(*found.roots); !line.empty())
        PlayerMessage() << line;
    zarkon::GameDirectory files(found.roots->dataRoot, found.roots->userRoot);
    std::string error;

    if (options.keys) {
        const zarkon::PortSettings settings = zarkon::loadPortSettings(files);
        std::cout << "The game's keys and the keys that press them (key_ lines in "
                  << (files.userRoot() / zarkon::kPortSettingsFile).string() << "):\n"
                  << settings.keys.describe();
        return zarkon::kExitNormal;
    }

    if (options.headless) {
        const zarkon::HeadlessOptions& h = options.headlessRun;
        std::unique_ptr<zarkon::HeadlessHost> host;
        // Before any file is read: a stop ends a wait for a FIFO.
        zarkon::os::installStopSignalHandlers();
        if (!h.script.empty()) {
            host = zarkon::makeHeadlessHost(h, error);
        } else {
            // A replay brings its own input; the headless back end only shows and sounds.
            host = zarkon::makeHeadlessHost("", "replay", h, error);
        }
        if (!host) {
            PlayerMessage() << error;
            const int signal = zarkon::os::stopSignal();
            return signal != 0 ? zarkon::kExitBySignal + signal : zarkon::kExitBadCommandLine;
        }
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

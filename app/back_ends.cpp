#include "app/back_ends.h"

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/exit_codes.h"
#include "app/kept_games.h"
#include "app/play_watcher.h"
#include "app/program_flow.h"
#include "app/start_files.h"
#include "app/verification.h"
#include "platform/file_writers/png_writer.h"
#include "platform/game_files/messages.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/stop_on_signal.h"
#include "platform/host_common/display.h"
#include "platform/os/os.h"
#include "platform/pc/pc.h"
#include "platform/player_settings/player_settings.h"
#include "platform/recording/recording.h"
#ifdef ZARKON_HAVE_SDL
#include "platform/sdl/sdl_host.h"
#endif

namespace zarkon {
namespace {

using Options = CommandLineOptions;

bool writeFinalShot(Pc& pc, const std::filesystem::path& file) {
    static const VideoMemory blank{};
    const std::uint8_t* shown = pc.videoMode() == 0x13 ? pc.videoMemory().data() : blank.data();
    const auto palette = dacPalette(pc.dac().data());
    std::string error;
    if (writeIndexedPng(file, shown, palette.data(), 256, kDisplayWidth, kDisplayHeight, error))
        return true;
    PlayerMessage() << error;
    return false;
}

// Runs the program on a back end, with the recording or replay wrapped
// around it (and, headless, the stop on SIGTERM and SIGINT around those);
// with `keepGames`, the run is recorded into games/ and watched for its
// games. Returns the exit code.
int runOn(Host& backEnd, GameDirectory& playersFiles, const Options& options, bool stopOnSignals,
          bool keepGames = false) {
    std::unique_ptr<RecordingHost> recorder;
    std::unique_ptr<ReplayHost> player;
    Host* host = &backEnd;
    std::string error;
    // The same directory, telling the watcher when the table is saved.
    WatchedDirectory watchedFiles(playersFiles.dataRoot(), playersFiles.userRoot());
    GameDirectory& files = keepGames ? watchedFiles : playersFiles;
    std::optional<KeptGames> kept;
    if (keepGames) {
        kept.emplace(files);
        if (auto out = kept->begin(backEnd.epochSeconds())) {
            recorder = std::make_unique<RecordingHost>(
                backEnd, std::move(*out), "the recording of this game in " + kept->recording());
            recorder->startFiles(readStartFiles(files));
            host = recorder.get();
        }
    } else if (options.record) {
        // Binary: the same bytes on every system (no CR before each line end on Windows).
        std::ofstream out(*options.record, std::ios::binary | std::ios::trunc);
        if (!out) {
            PlayerMessage() << "cannot write the recording " << options.record->string();
            return kExitBadCommandLine;
        }
        recorder = std::make_unique<RecordingHost>(backEnd, std::move(out),
                                                   "the recording " + options.record->string());
        recorder->startFiles(readStartFiles(files));
        host = recorder.get();
    } else if (options.replay) {
        player = ReplayHost::open(*options.replay, backEnd, error);
        if (!player) {
            PlayerMessage() << error;
            return kExitBadCommandLine;
        }
        if (player->recordedBuild() != buildId())
            PlayerMessage() << "the recording was made by build " << player->recordedBuild()
                            << ", this is build " << buildId()
                            << "; playing it as long as it matches";
        host = player.get();
    }

    std::optional<StopOnSignal> stopper;
    if (stopOnSignals) host = &stopper.emplace(*host);

    PlayWatcher watcher(*host);
    if (kept) {
        watcher.onGameOver = [&](const auto& game, std::size_t n) { kept->gameOver(game, n); };
        watcher.onEntry = [&](const auto& game, std::size_t n) { kept->entryMade(game, n); };
        watchedFiles.watcher = &watcher;
        host = &watcher;
    }

    Pc pc(*host, files);
    auto program = std::make_unique<ProgramFlow>(pc);
    watcher.watch(*program);
    int code = kExitNormal;
    try {
        code = program->run();
    } catch (const ProgramExit&) {
        code = kExitNormal;  // window closed or script ended: every file is already saved
    } catch (const ReplayMismatch& m) {
        PlayerMessage() << m.what << "; stopped";
        code = kExitReplayMismatch;
    } catch (const ReplayEndsEarly& m) {
        PlayerMessage() << m.what << "; stopped";
        code = kExitReplayMismatch;
    }
    if (kept && watcher.playing()) kept->gameOver(watcher.games().back(), watcher.games().size());
    // A kept game that could not be written was told in one line when the
    // write failed, and does not fail the run.
    if (recorder && !recorder->finish(error) && !kept) {
        PlayerMessage() << error;
        if (code == kExitNormal) code = kExitFatal;
    }
    if (kept) kept->end(program->highScores());
    if (options.finalShot && !writeFinalShot(pc, *options.finalShot) && code == kExitNormal)
        code = kExitFatal;
    return code;
}

int runHeadless(GameDirectory& files, const Options& options) {
    const HeadlessOptions& h = options.headlessRun;
    std::string error;
    std::unique_ptr<HeadlessHost> host;
    // Before any file is read: a stop ends a wait for a FIFO.
    os::installStopSignalHandlers();
    if (!h.script.empty()) {
        host = makeHeadlessHost(h, error);
    } else {
        // A replay brings its own input; the headless back end only shows and sounds.
        host = makeHeadlessHost("", "replay", h, error);
    }
    if (!host) {
        PlayerMessage() << error;
        const int signal = os::stopSignal();
        return signal != 0 ? kExitBySignal + signal : kExitBadCommandLine;
    }
    int code = runOn(*host, files, options, true);
    if (!host->finish(error)) {
        PlayerMessage() << error;
        if (code == kExitNormal) code = kExitFatal;
    }
    if (const int signal = os::stopSignal(); signal != 0) {
        PlayerMessage() << "ended by signal " << signal;
        return kExitBySignal + signal;
    }
    return code;
}

#ifdef ZARKON_HAVE_SDL
constexpr bool kWindowBuilt = true;
int runInWindow(GameDirectory& files, const Options& options) {
    std::string error;
    if (!sdlDisplayAvailable(error)) {
        PlayerMessage() << "no display to open a window on (" << error
                        << "); to play without one: zarkon --headless --script FILE";
        return kExitFatal;
    }
    auto host = makeSdlHost(files, options.window, error);
    if (!host) {
        PlayerMessage() << error;
        return kExitFatal;
    }
    if (options.watch) {
        const int code = watchRecording(*host, *options.watch, files.dataRoot());
        if (code == kExitNormal) holdEndOfWatch(*host);
        return code;
    }
    // Every game in the window is kept, unless the player said not to or
    // the run is a recording or replay of its own.
    PlayerSettings settings = loadPlayerSettings(files, false).settings;
    applySettingChoices(settings, options.window.remembered);
    const bool keepGames = settings.keepGames && !options.record && !options.replay;
    return runOn(*host, files, options, false, keepGames);
}
#else
constexpr bool kWindowBuilt = false;
constexpr auto runInWindow = nullptr;
#endif

#ifdef ZARKON_HAVE_LIBRETRO
constexpr bool kCoreBuilt = true;
#else
constexpr bool kCoreBuilt = false;
#endif

constexpr BackEndRow kTable[] = {
    {BackEnd::headless, true, &runHeadless, "zarkon --headless --script FILE"},
    {BackEnd::window, kWindowBuilt, runInWindow, "zarkon"},
    // The web build's program (app/web_main.cpp), never this one.
    {BackEnd::page, false, nullptr, "the web build's page: ./play --web"},
    {BackEnd::core, kCoreBuilt, nullptr, "zarkon_libretro in a libretro front end"},
};

}  // namespace

std::span<const BackEndRow> backEndTable() { return kTable; }

const BackEndRow& backEndRow(BackEnd backEnd) {
    for (const BackEndRow& row : kTable)
        if (row.backEnd == backEnd) return row;
    return kTable[0];  // every BackEnd has its row
}

BackEnd chosenBackEnd(const CommandLineOptions& options) {
    return options.headless ? BackEnd::headless : BackEnd::window;
}

}  // namespace zarkon

// zarkon: the game in a window, or headless with a script.
#include <cstddef>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/back_ends.h"
#include "app/command_line.h"
#include "app/exit_codes.h"
#include "app/kept_games.h"
#include "app/verification.h"
#include "platform/game_files/file_roots.h"
#include "platform/game_files/game_directory.h"
#include "platform/game_files/message_log.h"
#include "platform/game_files/messages.h"
#include "platform/os/os.h"
#include "platform/player_settings/player_settings.h"
#ifdef ZARKON_HAVE_SDL
#include "platform/sdl/message_box.h"
#endif

using zarkon::PlayerMessage;
using Options = zarkon::CommandLineOptions;

namespace {

// The error lines of a run, for the message box of a fatal error.
class ErrorLines final : public zarkon::MessageListener {
public:
    void heard(PlayerMessage::Stream stream, std::string_view line, std::string_view) override {
        if (stream != PlayerMessage::Stream::error || text_.size() >= kMostBytes) return;
        if (line.starts_with(zarkon::kMessagePrefix))
            line.remove_prefix(zarkon::kMessagePrefix.size());
        text_.append(line.substr(0, kMostBytes - text_.size()));
        text_ += '\n';
    }
    const std::string& text() const { return text_; }

private:
    static constexpr std::size_t kMostBytes = 2048;  // what a message box shows whole
    std::string text_;
};

int play(const Options& options, const char* argv0);

}  // namespace

int main(int argc, char** argv) {
    zarkon::os::ignoreBrokenPipes();
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto commandLine = zarkon::parseCommandLine(args);
    if (const auto code = zarkon::answerWithoutRunning(commandLine, std::cout, std::cerr))
        return *code;
    const Options& options = commandLine.options;
    // An output that can never be written is said before the game, not after it.
    for (const auto* output : {&options.finalShot, &options.headlessRun.audioOut})
        if (*output)
            if (const std::string why = zarkon::os::unfitForOutput(**output); !why.empty()) {
                PlayerMessage() << (*output)->string() << ": " << why;
                return zarkon::kExitBadCommandLine;
            }

    ErrorLines errors;
    const zarkon::ListeningToMessages hearing(errors);
    const int code = play(options, argv[0]);
#ifdef ZARKON_HAVE_SDL
    // Started from a menu or a file manager, nobody reads standard error.
    if (code == zarkon::kExitFatal && !options.headless && !options.keys && !options.scores &&
        !options.verify && !errors.text().empty() && !zarkon::os::startedFromTerminal())
        zarkon::showErrorBox(errors.text());
#endif
    return code;
}

namespace {

int play(const Options& options, const char* argv0) {
    if (options.dir) {
        if (const std::string problem = zarkon::describeGivenDataDir(*options.dir);
            !problem.empty()) {
            PlayerMessage() << problem;
            return zarkon::kExitFatal;
        }
    }
    const auto found = zarkon::findFileRoots(
        zarkon::rootSearchHere(options.dir, options.saveDir, zarkon::os::programPath(argv0)));
    if (!found.roots) {
        PlayerMessage() << zarkon::describeMissingData(found.searched);
        return zarkon::kExitFatal;
    }
    zarkon::GameDirectory files(found.roots->dataRoot, found.roots->userRoot);
    files.setGameCopies(found.roots->gameCopies);
    // A run with a window keeps its messages in the player's directory: a
    // player who started it from a menu has no other way to read them.
    std::optional<zarkon::MessageLog> log;
    std::optional<zarkon::ListeningToMessages> logging;
    if (!options.headless && !options.keys && !options.scores && !options.verify) {
        log.emplace(files, zarkon::versionLine());
        logging.emplace(*log);
    }
    if (const auto line = zarkon::describeRoots(*found.roots); !line.empty())
        PlayerMessage() << line;
    if (options.verify)
        return zarkon::answerVerify(*options.verify, found.roots->dataRoot, options.json,
                                    std::cout);
    std::string error;
    if (options.scores) {
        std::cout << zarkon::describeScores(files);
        return zarkon::kExitNormal;
    }

    if (options.keys) {
        // Told here, on standard output with the keys, not on standard error too.
        const zarkon::SettingsRead settings = zarkon::loadPlayerSettings(files, false);
        const std::string file = (files.userRoot() / zarkon::kPlayerSettingsFile).string();
        std::cout << "The game's keys and the keys that press them (key_ lines in " << file
                  << "):\n"
                  << settings.settings.keys.describe();
        bool first = true;
        for (const std::string& problem : settings.problems) {
            if (first) std::cout << "Lines of " << file << " not used:\n";
            first = false;
            std::cout << "  " << problem << "\n";
        }
        return zarkon::kExitNormal;
    }

    // The back end the line chose, from the table; the window may be missing
    // from this build.
    const zarkon::BackEndRow& backEnd = zarkon::backEndRow(zarkon::chosenBackEnd(options));
    if (!backEnd.built || !backEnd.run) {
        PlayerMessage() << "built without a " << zarkon::backEndName(backEnd.backEnd)
                        << "; to play: zarkon --headless --script FILE";
        return zarkon::kExitFatal;
    }
    return backEnd.run(files, options);
}

}  // namespace

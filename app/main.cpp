// zarkon: the game in a window, or headless with a script.
#include <iostream>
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
#include "platform/game_files/messages.h"
#include "platform/os/os.h"
#include "platform/player_settings/player_settings.h"

using zarkon::PlayerMessage;
using Options = zarkon::CommandLineOptions;

// Each stage either answers and returns an exit code or hands on to the next: command line, file
// roots, then the requests that need no back end, then the back end itself. The order settles
// which request is answered when several options are set: verify comes before scores, and scores
// before keys.
int main(int argc, char** argv) {
    zarkon::os::ignoreBrokenPipes();
    // Skips the program's own name. The views point into argv, which lasts as long as main does,
    // so options may go on referring to it.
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
    // Answered before the player's directory is opened: a replay needs only the data root and is
    // given no path to the user root.
    if (options.verify)
        return zarkon::answerVerify(*options.verify, found.roots->dataRoot, options.json,
                                    std::cout);
    zarkon::GameDirectory files(found.roots->dataRoot, found.roots->userRoot);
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
        // The heading goes out with the first problem only, so settings without problems print the
        // keys and nothing after them.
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
    // Both are tested because run is called below: a row may be marked as not built, or have
    // nothing to call.
    if (!backEnd.built || !backEnd.run) {
        PlayerMessage() << "built without a " << zarkon::backEndName(backEnd.backEnd)
                        << "; to play: zarkon --headless --script FILE";
        return zarkon::kExitFatal;
    }
    return backEnd.run(files, options);
}

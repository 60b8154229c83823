// Where the game's files live: the data root, read only (pictures, fonts,
// zarkon.dat), and the user root, where the game writes (speed, scores,
// initials, configuration, screenshots, settings.ini). One copy of the
// game's data on a computer serves every player; each player's files are their
// own.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zarkon {

// Everything the search looks at, gathered apart from it so that a test can
// give any computer's answers.
struct RootSearch {
    std::optional<std::filesystem::path> dataDir;  // --dir
    std::optional<std::filesystem::path> saveDir;  // --savedir
    std::filesystem::path currentDir;
    std::filesystem::path programDir;         // the directory holding the program
    bool buildGameDirWritable = false;        // programDir/game, the build's game directory
    std::filesystem::path besideProgramData;  // the installed layout relative to programDir
    std::filesystem::path installedDataDir;   // compiled in from the install prefix
    // portable.txt beside the program: the data found beside it is played in place.
    bool portableMark = false;
    std::filesystem::path defaultUserRoot;  // the system's place for a player's files
};

struct FileRoots {
    std::filesystem::path dataRoot;
    // Empty when the player has no home to save in: the game then plays with
    // the data root's files and says so at the first save.
    std::filesystem::path userRoot;
    bool portable = false;  // the user root is the data root
};

struct RootsFound {
    std::optional<FileRoots> roots;               // nothing when no data was found
    std::vector<std::filesystem::path> searched;  // every place looked at, in order
};

// The data root: --dir; else the current directory when it holds zarkon.dat;
// else the game directory the build made beside the program; else the
// installed layout beside the program; else the compiled-in data directory.
// The user root: --savedir; else, in portable mode (--dir, the build's own
// writable game directory, or data beside a program marked with
// portable.txt), the data root; else the system's place for a player's files
// (os::defaultUserRoot).
RootsFound findFileRoots(const RootSearch& search);

// The search as this process sees it: its working directory, environment
// and program path, with the install layout compiled in.
RootSearch rootSearchHere(std::optional<std::filesystem::path> dataDir,
                          std::optional<std::filesystem::path> saveDir,
                          const std::filesystem::path& programPath);

// The start-up line naming both roots (without the program's prefix); empty
// when they are one.
std::string describeRoots(const FileRoots& roots);

// The one-line message for data found nowhere, naming every place searched.
std::string describeMissingData(const std::vector<std::filesystem::path>& searched);

}  // namespace zarkon

/*
 * Chooses the directory the game reads its data from and the one it writes to, and words the
 * messages about that choice. rootSearchHere collects the facts of this process into a RootSearch,
 * and findFileRoots decides from those facts, going to the disk itself only to see which
 * directories hold zarkon.dat. The describe functions return text and print nothing; an empty
 * string from describeRoots or describeGivenDataDir means there is nothing to tell.
 */
#include "platform/game_files/file_roots.h"

#include <system_error>

#include "platform/os/os.h"

#ifndef ZARKON_INSTALLED_DATA_DIR
#define ZARKON_INSTALLED_DATA_DIR "/usr/local/share/games/zarkon"
#endif
#ifndef ZARKON_BESIDE_PROGRAM_DATA
#define ZARKON_BESIDE_PROGRAM_DATA "../share/games/zarkon"
#endif

namespace zarkon {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDataMarker = "zarkon.dat";
constexpr const char* kBuildGameDir = "game";  // what the build makes beside the program

constexpr const char* kPortableMark = "portable.txt";  // beside the program: play in place

// The error code overload keeps an unreadable directory from throwing: it just counts as holding
// no data. An empty path is refused first, because joined to the marker it would test the current
// directory instead.
bool holdsData(const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(dir / kDataMarker, ec);
}

}  // namespace

RootsFound findFileRoots(const RootSearch& search) {
    RootsFound found;
    FileRoots roots;
    const fs::path buildGameDir = search.programDir / kBuildGameDir;
    // Normalised so that later comparisons, which go by the path's text, can match: a program in
    // /usr/local/bin gives /usr/local/share/games/zarkon, with no "bin/.." left inside.
    const fs::path besideProgram =
        (search.programDir / search.besideProgramData).lexically_normal();
    // A directory given with --dir is taken unchecked, so roots are returned even when it holds no
    // data, and searched stays empty.
    if (search.dataDir) {
        roots.dataRoot = *search.dataDir;
        roots.portable = true;
    } else {
        const fs::path candidates[] = {
            search.currentDir,
            buildGameDir,
            besideProgram,
            search.installedDataDir,
        };
        // The first directory with data wins, so the order of candidates is the order of
        // preference.
        for (const fs::path& dir : candidates) {
            if (dir.empty()) continue;
            found.searched.push_back(dir);
            if (holdsData(dir)) {
                roots.dataRoot = dir;
                break;
            }
        }
        // Empty candidates were skipped, so an empty data root can only mean that none held the
        // data; the caller gets the searched list without roots.
        if (roots.dataRoot.empty()) return found;
        // Only the build's own game directory is played in place; an
        // installed copy is shared and never written.
        roots.portable = (roots.dataRoot == buildGameDir && search.buildGameDirWritable) ||
                         (roots.dataRoot == besideProgram && search.portableMark);
    }
    if (search.saveDir)
        roots.userRoot = *search.saveDir;
    else if (roots.portable)
        roots.userRoot = roots.dataRoot;
    else
        roots.userRoot = search.defaultUserRoot;
    // With --dir A and --savedir B, portable was set above but the saves go elsewhere, so it is
    // cleared here.
    if (roots.userRoot != roots.dataRoot) roots.portable = false;
    // Data named with --dir is played as it is, or not at all.
    if (!search.dataDir)
        for (const fs::path& dir : {buildGameDir, besideProgram, search.installedDataDir})
            if (!search.programDir.empty() && dir != roots.dataRoot && holdsData(dir))
                roots.gameCopies.push_back(dir);
    found.roots = roots;
    return found;
}

RootSearch rootSearchHere(std::optional<fs::path> dataDir, std::optional<fs::path> saveDir,
                          const fs::path& programPath) {
    RootSearch search;
    search.dataDir = std::move(dataDir);
    search.saveDir = std::move(saveDir);
    std::error_code ec;
    // On failure this gives an empty path, which findFileRoots skips and leaves out of the
    // searched list.
    search.currentDir = fs::current_path(ec);
    search.programDir = programPath.parent_path();
    search.buildGameDirWritable = os::isWritableDirectory(search.programDir / kBuildGameDir);
    search.portableMark =
        os::entryKind(search.programDir / kPortableMark) == os::EntryKind::plainFile;
    search.besideProgramData = ZARKON_BESIDE_PROGRAM_DATA;
    search.installedDataDir = ZARKON_INSTALLED_DATA_DIR;
    search.defaultUserRoot = os::defaultUserRoot();
    return search;
}

std::string describeRoots(const FileRoots& roots) {
    if (roots.userRoot == roots.dataRoot) return {};
    const std::string saves = roots.userRoot.empty()
                                  ? "nowhere to save (no home directory; use --savedir DIR)"
                                  : "saves in " + roots.userRoot.string();
    return "game data from " + roots.dataRoot.string() + ", " + saves;
}

std::string describeGivenDataDir(const fs::path& dir) {
    // The marker is looked at without following links, so even a dangling link named zarkon.dat
    // ends the matter here. The tests below then run from the general to the particular, so that a
    // missing directory is not reported as one without data.
    std::error_code ec;
    // Anything by the name, however unusable, is for the game's own reading
    // of it to describe.
    if (fs::exists(fs::symlink_status(dir / kDataMarker, ec))) return {};
    const std::string named = "--dir " + dir.string();
    // A link to the game's directory is as good as the directory.
    const fs::file_status status = fs::status(dir, ec);
    if (!fs::exists(status)) return named + ": no such directory";
    if (!fs::is_directory(status)) return named + ": not a directory";
    return named + ": the directory holds no game data (no " + std::string(kDataMarker) +
           "); give the directory that holds it";
}

std::string describeMissingData(const std::vector<fs::path>& searched) {
    std::string message =
        "cannot find the game's data (" + std::string(kDataMarker) + "); looked in ";
    for (std::size_t i = 0; i < searched.size(); ++i)
        message += (i == 0 ? "" : ", ") + searched[i].string();
    return message + "; give the directory that holds it with --dir DIR";
}

}  // namespace zarkon

// The game's files, in two roots (see file_roots.h): the data root, read
// only, and the user root, where the game writes. A file in the user root wins
// over the same name in the data root; when both are one directory the game
// plays in place, as it did on DOS. Reads take only plain files of a size that
// fits their kind. Writes go through a temporary file and a rename, so a
// failed write leaves the previous file whole; two files that belong together
// are saved as a pair, all or nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/os/os.h"
#include "platform/os/regular_file.h"

namespace zarkon {

// The most any of the four small files the game writes may hold (they are a
// few bytes each).
inline constexpr std::size_t kSmallFileLimit = 1024;

class GameDirectory {
public:
    // One directory for both: data and saves.
    explicit GameDirectory(std::filesystem::path root);
    // An empty user root means there is nowhere to save.
    GameDirectory(std::filesystem::path dataRoot, std::filesystem::path userRoot);
    virtual ~GameDirectory() = default;

    // Where the game writes: the user root (saves, screenshots, settings).
    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& userRoot() const { return root_; }
    const std::filesystem::path& dataRoot() const { return dataRoot_; }

    // The whole file when it is a plain file of at most maxBytes bytes, from
    // the user root when anything of that name is there, else from the data
    // root. A missing file is Outcome::missing; anything else that stands in
    // its place is Outcome::unusable with the reason. One in the user root
    // that cannot be used gives way to a usable copy in the data root, with
    // one line saying so. In a directory that other users can write to, only
    // a plain file of the player's or root's with one name is read, never
    // through a link. Names are plain file names; anything that would leave
    // the directory counts as missing.
    virtual FileRead readFile(std::string_view name, std::size_t maxBytes) const;

    // Why a game data file's bytes cannot be used; empty when they can.
    using DataCheck = std::function<std::string(std::span<const std::uint8_t>)>;

    // A file of the game's data (a picture, a font, the sprites): the first
    // copy that `check` accepts, from the user root, the data root, then the
    // game's own copies (setGameCopies). Each copy passed over for a later
    // one is said in one line naming it. When no copy will do, the result
    // of readFile, for the caller to say what it does instead.
    FileRead readDataFile(std::string_view name, std::size_t maxBytes,
                          const DataCheck& check) const;

    // The directories that hold the game's own data beside the data root
    // (the build's game directory, the installed copy), tried in order.
    void setGameCopies(std::vector<std::filesystem::path> copies) { copies_ = std::move(copies); }

    // When the file is there but cannot be used, says on standard error, in
    // one line, which file, why, and what the game does instead; the same problem is told only once
    // a run, however often the game tries the file.
    void reportUnusable(const FileRead& read, std::string_view consequence) const;

    // Says `line` on standard error unless it was said before this run.
    void reportOnce(const std::string& line) const;

    // Writes the whole file atomically into the user root, making that
    // directory (mode 0700) on the first save. On failure says so on standard
    // error, leaves any previous file as it was and returns false.
    virtual bool writeFile(std::string_view name, std::span<const std::uint8_t> bytes);

    // Writes two files that must always describe one thing: afterwards both
    // are new, or (on failure, said on standard error, result false) both are
    // as they were. A kill at any moment leaves a state that the next
    // finishInterruptedSaves completes or undoes.
    virtual bool writeFilePair(std::string_view firstName, std::span<const std::uint8_t> firstBytes,
                               std::string_view secondName,
                               std::span<const std::uint8_t> secondBytes);

    // Two games that save in one directory take turns: a turn holds the
    // directory's lock from the first read of what is saved to the last
    // rename, so that each game reads what the other
    // saved. Turns may nest; a pair save outside one takes its own. False,
    // said on standard error, when another game kept the lock for longer
    // than a few seconds. A directory without locks (or not there yet: the
    // save says why) is saved in without one.
    bool beginSaveTurn();
    void endSaveTurn();

    class SaveTurn {
    public:
        explicit SaveTurn(GameDirectory& files) : files_(files), ours_(files.beginSaveTurn()) {}
        ~SaveTurn() {
            if (ours_) files_.endSaveTurn();
        }
        SaveTurn(const SaveTurn&) = delete;
        SaveTurn& operator=(const SaveTurn&) = delete;
        explicit operator bool() const { return ours_; }

    private:
        GameDirectory& files_;
        bool ours_;
    };

    // Run once at start-up, before any game file is read: checks that the
    // user root can be used (else says so in one line, and the game plays on
    // with the data root, without saving), completes a pair save that was
    // committed when the program was stopped, undoes one that was not, and
    // removes the temporary files (or links under their names) that a kill
    // left behind. Only the game's own temporaries of the given file names
    // are touched.
    void finishInterruptedSaves(std::span<const std::string_view> savedNames);

    // Who the rules for shared directories take the player to be: the user
    // the game runs as, unless a test names another.
    void setPlayer(os::Player player) { player_ = std::move(player); }

    // False once the user root has been found unusable: nothing is read from
    // it or saved in it.
    bool userRootUsable() const { return userRootProblem_.empty(); }

    // Makes the user root (mode 0700 for each directory made) unless it is
    // there; for a back end that writes its own files into it (screenshots,
    // its settings). False, with the reason, when it cannot.
    bool makeUserRoot(std::error_code& error);

protected:
    // The steps of a save, apart so that a test can make any of them fail
    // (or stop the program there): writing a whole temporary file (a full
    // disk fails here), putting a file in place of another, keeping the old
    // file of a pair under another name until the pair is in place, and
    // removing a file.
    virtual bool writeTemporary(const std::filesystem::path& temp,
                                std::span<const std::uint8_t> bytes, std::error_code& error);
    virtual bool replace(const std::filesystem::path& temp, const std::filesystem::path& target,
                         std::error_code& error);
    virtual bool keepCopy(const std::filesystem::path& original, const std::filesystem::path& copy,
                          std::error_code& error);
    virtual bool removeFile(const std::filesystem::path& file, std::error_code& error);
    // Called once when a save must wait for another game's turn to end.
    virtual void waitingForTurn() {}
    // How long a save waits for another game's turn.
    std::uint32_t turnWaitMillis_ = 5000;

private:
    struct PairSave;
    // While a save runs, the user root is held open and each step goes
    // through it (openat, renameat, ...), so that every step is in the one
    // directory, whatever its path names meanwhile.
    class HoldUserRoot {
    public:
        explicit HoldUserRoot(const GameDirectory& files);
        ~HoldUserRoot();
        HoldUserRoot(const HoldUserRoot&) = delete;
        HoldUserRoot& operator=(const HoldUserRoot&) = delete;

    private:
        const GameDirectory& files_;
    };
    // The held user root when `path` is a name in it; else nullptr.
    const os::OpenDirectory* heldFor(const std::filesystem::path& path) const;
    os::EntryKind kindOf(const std::filesystem::path& path) const;
    FileRead readIn(const std::filesystem::path& dir, std::string_view name,
                    std::size_t maxBytes) const;
    void checkUserRoot();
    // Completes or undoes the pair save that `markName` stands for when no
    // running game holds its lock; false when one does.
    bool finishMark(std::string_view markName, std::span<const std::string_view> savedNames);
    bool completePairSave(const PairSave& save, std::string& problem);
    bool undoPairSave(const PairSave& save, std::string& problem);
    void syncDirectory();
    void removeLeftovers(std::span<const std::string_view> savedNames);
    // The user root is there to save `what` in; says why not when it is not.
    bool readyToSave(const std::string& what);

    std::filesystem::path dataRoot_;
    std::filesystem::path root_;   // the user root
    std::string userRootProblem_;  // why the user root cannot be used
    mutable std::set<std::string> reported_;
    os::DirectoryLock turnLock_;
    os::Player player_ = os::currentPlayer();
    std::vector<std::filesystem::path> copies_;
    mutable std::unique_ptr<os::OpenDirectory> held_;
    mutable int holds_ = 0;
    int turnDepth_ = 0;
};

// A game file is a plain name inside the game directory, never a path.
bool isPlainFileName(std::string_view name);

// The temporary file that a save of `name` writes first, e.g.
// ".score.dat.tmp123"; when that name is taken (by a link someone planted,
// say), a fresh `attempt` number gives ".score.dat.tmp123.4711".
std::string temporaryNameFor(std::string_view name, long pid, unsigned long attempt = 0);

// The pid-and-attempt tail that the names of one save share.
std::string saveTag(long pid, unsigned long attempt);

// A number for a fresh attempt that nobody can guess beforehand.
unsigned long freshAttempt();

}  // namespace zarkon

// What differs between operating systems, in one place: the few things the
// game's files, the stop signals and the roots need of the system beneath.
// Each system has its own implementation folder (posix/ today); nothing else
// in the tree asks which system it runs on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/os/regular_file.h"

namespace zarkon::os {

// --- Files. Every call says what went wrong in `error` and returns false. ---

// Creates `path` as a new file (never through a link, never over anything
// already there: then `error` is file_exists), writes `bytes` as the whole
// of it and makes sure they are on the disk before it returns.
bool writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                  std::error_code& error);

// A file the program writes at a path it was given (a recording, a WAV, a
// screenshot). It is made new under a temporary name beside the path (never
// through a link, never into anything already there) and put in the path's
// place by commit(), so that a link or a second name planted at the path is
// replaced, never written through, and a run that fails leaves what stood
// there as it was. Discarded (the temporary removed) unless committed.
class NewFile {
public:
    NewFile() = default;
    ~NewFile() { discard(); }
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&& other) noexcept;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // False, with the reason worded to follow the path, when the path names a
    // directory or a device, or no new file can be made beside it.
    bool create(const std::filesystem::path& path, std::string& why);
    bool isOpen() const { return handle_ != -1; }
    const std::filesystem::path& path() const { return path_; }

    // The whole of `bytes` after what was written before, or at `offset`.
    bool write(std::span<const std::uint8_t> bytes, std::error_code& error);
    bool writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes, std::error_code& error);

    // Puts what was written, on the disk, in the path's place. When the
    // file is whole but cannot take the path's place (another user's entry
    // in a shared directory, say), it is kept under its temporary name and
    // `why` says where.
    bool commit(std::string& why);

    // Closes and removes the temporary; the path is left as it was.
    void discard();

private:
    bool closeHandle();

    std::filesystem::path path_;
    std::filesystem::path temporary_;
    std::intptr_t handle_ = -1;
};

// Why nothing can be written at `path` (a directory, a device, a FIFO, or
// on Windows a device name such as NUL or COM1), worded to follow the path;
// empty when a new file may take its place.
std::string unfitForOutput(const std::filesystem::path& path);

// A lock on a file that the system lets go of when the process ends, however
// it ends (a kill, a crash), so that a lock that is free says that nobody is
// working on the file any more. It goes with the file through a rename.
class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(FileLock&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return handle_ >= 0; }
    void release();

    enum class Taken { taken, heldElsewhere, failed };
    // Locks the existing plain file `path` (never through a link) without
    // waiting for it.
    Taken take(const std::filesystem::path& path);

private:
    friend class OpenDirectory;
    std::intptr_t handle_ = -1;
};

// A lock on a directory, for the processes of this machine, that the system
// lets go of when the process ends, however it ends; it leaves nothing in
// the directory.
class DirectoryLock {
public:
    DirectoryLock() = default;
    ~DirectoryLock() { release(); }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    bool held() const { return handle_ != -1; }
    void release();

    // Without waiting; Taken::failed where the directory cannot be locked
    // (not there, or a file system without locks).
    FileLock::Taken take(const std::filesystem::path& directory);

private:
    std::intptr_t handle_ = -1;
};

// The player as the rules for shared directories see them: the user the
// game runs as and the groups it runs with.
struct Player {
    long uid = -1;
    std::vector<long> groups;
};
Player currentPlayer();

// Whether anyone but the player (or root) can change what stands in
// `directory`: it has the sticky bit (a shared directory such as /tmp),
// every user may write to it, it belongs to another user, its group may
// write to it and has members other than the player (by the group list or
// as their own group), or its access list lets another user or such a
// group write to it. Then `why` says which. A missing directory is not
// shared.
bool isSharedDirectory(const std::filesystem::path& directory, const Player& player,
                       std::string& why);
// The same for the player the game runs as.
bool isSharedDirectory(const std::filesystem::path& directory, std::string& why);

// What stands under a name, looking at the name itself (a link is a link).
enum class EntryKind { missing, plainFile, directory, link, other };

// A directory opened once, so that whether it is shared and what is read in
// it are judged on the one directory opened, whatever its path names
// meanwhile (a link flipped to another directory changes nothing).
class OpenDirectory {
public:
    explicit OpenDirectory(const std::filesystem::path& directory);
    ~OpenDirectory();
    OpenDirectory(const OpenDirectory&) = delete;
    OpenDirectory& operator=(const OpenDirectory&) = delete;

    // As isSharedDirectory, for the directory opened (not shared when it
    // could not be opened: then nothing is read in it either).
    bool isShared(const Player& player, std::string& why) const;
    // As readRegularFile, for the plain name `name` in it.
    FileRead read(std::string_view name, std::size_t maxBytes, FileTrust trust,
                  long playerUid) const;

    // As the functions of the same names above, for plain names in it.
    EntryKind entryKind(std::string_view name) const;
    bool writeNewFile(std::string_view name, std::span<const std::uint8_t> bytes,
                      std::error_code& error) const;
    bool replaceFile(std::string_view from, std::string_view to, std::error_code& error) const;
    bool addSecondName(std::string_view original, std::string_view name, std::error_code& error,
                       bool& exists) const;
    bool removeEntry(std::string_view name, std::error_code& error) const;
    void sync() const;
    // As FileLock::take, for the plain file `name` in it.
    FileLock::Taken lock(std::string_view name, FileLock& lock) const;

private:
    std::filesystem::path path_;
    std::intptr_t handle_ = -1;
};

// Puts `from` in the place of `to` in one step: whoever looks sees the old
// file or the new one, never neither.
bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& error);

// A second name for the file `original`, the bytes untouched. Fails (with
// `error`) on file systems that have no second names; `exists` is set when
// the new name is already taken.
bool addSecondName(const std::filesystem::path& original, const std::filesystem::path& name,
                   std::error_code& error, bool& exists);

// Removes the directory entry `path` (a file or a link, never a directory).
// A file that is not there counts as removed.
bool removeEntry(const std::filesystem::path& path, std::error_code& error);

EntryKind entryKind(const std::filesystem::path& path);

// The directory's entries (renames, removals) reach the disk in order.
void syncDirectory(const std::filesystem::path& directory);

// Makes `directory` and every missing directory above it, private to the
// player (mode 0700 where modes exist); never one at the top of the file
// system (then `error` is operation_not_permitted).
bool makePrivateDirectories(const std::filesystem::path& directory, std::error_code& error);

// Why the existing directory cannot hold the player's files (not a
// directory, no way in, a name too long, ...), worded to follow its name;
// empty when it can, or when it is not there yet (it is made at the first
// save).
std::string unusableDirectory(const std::filesystem::path& directory);

// An existing directory this process may write into.
bool isWritableDirectory(const std::filesystem::path& directory);

// Opens `path` for reading as a C stream, by its name in the system's own
// characters; nullptr with errno set when it cannot.
std::FILE* openForReading(const std::filesystem::path& path);

// Opens `path` for writing from its start (made or emptied), likewise.
std::FILE* openForWriting(const std::filesystem::path& path);

// True when `path` names a device whatever folder it is in (Windows keeps
// DOS's NUL, CON, COM1 and the like); a reader refuses it without opening it.
// Never on POSIX, whose devices have paths of their own.
bool namesADevice(const std::filesystem::path& path);

// --- The command line. ---

// A path given on the command line (UTF-8 on Windows, where the entry point
// makes it so; the bytes as they came on POSIX).
std::filesystem::path pathFromArgument(std::string_view argument);

// The running program's own file (argv0 when the system cannot say).
std::filesystem::path programPath(const char* argv0);

// --- Processes. ---

// Gives the processor up for `millis` milliseconds. In the web page the
// page's own work (events, pictures, sound) runs meanwhile.
void sleepFor(std::uint32_t millis);

long currentProcessId();

// True when `pid` names a running process other than this one.
bool isOtherProcessRunning(long pid);

// --- Where a player's files go by default. ---

// The player's own directory for the game's saves, settings and
// screenshots; empty when the system gives none (no usable home).
std::filesystem::path defaultUserRoot();

// --- The stop signals (a terminal's Ctrl-C, a kill): they only note that
// the run should end; the next safe point ends it. ---

// SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1 and SIGALRM stop the run; a
// wait for a FIFO is cut short by them. Also ignores broken pipes.
void installStopSignalHandlers();

// For the window, whose library turns SIGTERM and SIGINT into a closed
// window: SIGHUP, SIGQUIT, SIGUSR1 and SIGALRM become SIGTERM, so that each
// ends the game as closing the window does, every file written (nothing to
// do where there are no such signals).
void stopSignalsAsTerminate();

// A write to a pipe whose reader has gone fails instead of ending the
// program (nothing to do where there is no such signal).
void ignoreBrokenPipes();

// The signal that asked the run to stop, or 0.
int stopSignal();

// What stopped the run, as the player's system names it: "signal 15", or
// on Windows the key or the closing that did.
std::string describeStop(int signal);

// --- Standard error. ---

// True when someone may read standard error: it is a terminal, the program
// has a terminal of its own (started from a shell, its error output sent
// elsewhere), or on Windows a console. A launch from a desktop's menu or a
// file manager has none, and a fatal error is then shown in a message box.
bool startedFromTerminal();

// While one lives, standard error is closed to the libraries beneath SDL that
// print their own complaints while they look for a sound device (ALSA above
// all); the player gets one line from us instead.
class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

}  // namespace zarkon::os

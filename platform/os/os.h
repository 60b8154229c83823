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

namespace zarkon::os {

// --- Files. Every call says what went wrong in `error` and returns false. ---

// Creates `path` as a new file (never through a link, never over anything
// already there: then `error` is file_exists), writes `bytes` as the whole
// of it and makes sure they are on the disk before it returns.
bool writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                  std::error_code& error);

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
    std::intptr_t handle_ = -1;
};

// Whether users other than the player can change what stands in
// `directory`: every user, or a group that is not the player's own, may
// write to it, or it has the sticky bit (a shared directory such as /tmp).
// Then `why` says which. A missing directory is not shared.
bool isSharedDirectory(const std::filesystem::path& directory, std::string& why);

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

// What stands under a name, looking at the name itself (a link is a link).
enum class EntryKind { missing, plainFile, directory, link, other };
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

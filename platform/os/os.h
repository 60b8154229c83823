// What differs between operating systems, in one place: the few things the
// game's files, the stop signals and the roots need of the system beneath.
// Each system has its own implementation folder (posix/ today); nothing else
// in the tree asks which system it runs on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace zarkon::os {

// --- Files. Every call says what went wrong in `error` and returns false. ---

// Writes `bytes` as the whole of the new file `path` and makes sure they are
// on the disk before it returns.
bool writeWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    std::error_code& error);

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
// player (mode 0700 where modes exist).
bool makePrivateDirectories(const std::filesystem::path& directory, std::error_code& error);

// An existing directory this process may write into.
bool isWritableDirectory(const std::filesystem::path& directory);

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

long currentProcessId();

// True when `pid` names a running process other than this one.
bool isOtherProcessRunning(long pid);

// --- Where a player's files go by default. ---

// The player's own directory for the game's saves, settings and
// screenshots; empty when the system gives none (no usable home).
std::filesystem::path defaultUserRoot();

// --- The stop signals (a terminal's Ctrl-C, a kill): they only note that
// the run should end; the next safe point ends it. ---

void installStopSignalHandlers();

// The signal that asked the run to stop, or 0.
int stopSignal();

// --- Standard error. ---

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

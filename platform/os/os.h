// What differs between operating systems, for the game's files and for ending
// a run from outside: one implementation file per system (os_posix.cpp,
// os_windows.cpp), and nothing above this header knows which one is built.
// Paths are std::filesystem::path throughout, so that every name the player's
// system can hold (Unicode on Windows included) reaches the system whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

#include "platform/regular_file.h"

namespace zarkon::os {

// Opens `path` without ever waiting (a FIFO, a terminal, a device), checks that
// it is a plain file of at most maxBytes bytes and reads it whole. May throw
// std::bad_alloc; readRegularFile wraps it.
FileRead readPlainFile(const std::filesystem::path& path, std::size_t maxBytes);

// True when `path` names a device whatever folder it is in (Windows keeps
// DOS's NUL, CON, COM1 and the like); a reader refuses it without opening it.
bool namesADevice(const std::filesystem::path& path);

// What a name in a directory stands for, without following a link.
enum class EntryKind { none, plainFile, directory, other };
EntryKind entryKind(const std::filesystem::path& path);

// Writes `bytes` as the whole of `path` (made or emptied) and waits until they
// are on the disk.
bool writeFlushed(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                  std::error_code& error);

// Puts `from` in the place of `to` in one step: a reader sees the old file or
// the new one, never a mix, and after a crash one of the two is there whole.
bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& error);

// Brings the renames made in `directory` to the disk in the order they were made.
void flushDirectory(const std::filesystem::path& directory);

// A second name for the file at `existing`; std::errc::file_exists when
// `secondName` is taken, another error when the file system has no second names.
bool addSecondName(const std::filesystem::path& existing, const std::filesystem::path& secondName,
                   std::error_code& error);

// Removes one name of a file. A name that is not there is fine; a directory is
// never removed.
bool removeName(const std::filesystem::path& path, std::error_code& error);

// Makes one directory that only the player can enter; one already there is fine.
bool makePrivateDirectory(const std::filesystem::path& path, std::error_code& error);

// True when files can be made in `directory`.
bool isWritableDirectory(const std::filesystem::path& directory);

// This process's id, and whether `pid` is a process still running.
long currentProcessId();
bool isProcessAlive(long pid);

// Where the player's files go when no option says otherwise; nothing when the
// system gives no such place.
std::optional<std::filesystem::path> defaultUserRoot();

// Asks `note` to be called, as from a signal handler, with the number of the
// stop the player or the system asked for (SIGINT 2 or SIGTERM 15): an
// interrupt key, a kill, a closed console. `note` may only set a flag; the
// process then has a little while to end at its next safe point.
void onStopRequest(void (*note)(int));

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

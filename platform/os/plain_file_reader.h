// What each system's folder gives the one reader in regular_file.cpp: the
// read itself, which may run out of memory (std::bad_alloc) but otherwise
// answers every case in the FileRead it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/regular_file.h"

namespace zarkon::plain_file {

FileRead read(const std::filesystem::path& path, std::size_t maxBytes, FileTrust trust);

// `result` made the answer for a file that cannot be used, and why.
FileRead refuse(FileRead& result, std::string reason);

// The reason given for a file over its limit, the same on every system.
std::string tooLargeReason(std::size_t maxBytes);

// One read of the system's: at most `room` bytes into `into`; the bytes read,
// 0 at the end of the file, or -1 with `reason` set ("could not be read: ...").
using ReadSome =
    std::function<std::ptrdiff_t(std::uint8_t* into, std::size_t room, std::string& reason)>;

// Reads an open file to its end into `bytes`, starting with room for the
// `expectedSize` its system gave. The size may change while it is read (or
// be 0 for files made on the fly), so the read stops at maxBytes + 1 bytes
// whatever the size said. False, with `reason`, for a read that failed or a
// file past maxBytes.
bool readToLimit(std::vector<std::uint8_t>& bytes, std::size_t expectedSize, std::size_t maxBytes,
                 const ReadSome& readSome, std::string& reason);

// readToLimit into `result`, and the answer: the file read whole, or refused.
FileRead readWhole(FileRead& result, std::size_t expectedSize, std::size_t maxBytes,
                   const ReadSome& readSome);

}  // namespace zarkon::plain_file

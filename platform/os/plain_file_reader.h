// What each system's folder gives the one reader in regular_file.cpp: the
// read itself, which may run out of memory (std::bad_alloc) but otherwise
// answers every case in the FileRead it returns.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/os/regular_file.h"

namespace zarkon::plain_file {

FileRead read(const std::filesystem::path& path, std::size_t maxBytes, FileTrust trust,
              long playerUid);

// The reason given for a file over its limit, the same on every system.
std::string tooLargeReason(std::size_t maxBytes);

}  // namespace zarkon::plain_file

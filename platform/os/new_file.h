// What the systems' halves of os::NewFile share.
#pragma once

#include <filesystem>

namespace zarkon::os {

// A fresh hidden name beside `path` for the file that will take its place:
// ".NAME.tmpPID.NUMBER".
std::filesystem::path temporaryBeside(const std::filesystem::path& path);

// New files tried before one is made (a name met by chance is passed over).
inline constexpr int kNewFileTries = 8;

}  // namespace zarkon::os

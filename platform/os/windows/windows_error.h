// Windows' own words for its errors, as std::error_code: message() gives the
// system's text on one line, and the portable conditions (std::errc) still
// compare equal, so callers need not know which system they run on.
#pragma once

#include <windows.h>

#include <filesystem>
#include <system_error>

namespace zarkon::os {

const std::error_category& windowsCategory();

inline std::error_code windowsError(DWORD code) {
    return std::error_code(static_cast<int>(code), windowsCategory());
}

inline std::error_code lastWindowsError() { return windowsError(::GetLastError()); }

// True when the file name stands for a device in every folder (DOS's NUL,
// CON, COM1 and the like, whatever extension follows), or is a \\.\ path.
bool isDeviceName(const std::filesystem::path& path);

}  // namespace zarkon::os

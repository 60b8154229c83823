/*
 * Gives Windows error codes a std::error_category and recognises file names that stand for
 * devices. An error_code built on windowsCategory() gets its text from message(), while comparing
 * it with a std::errc value goes through default_error_condition(). The device test stands apart:
 * it looks only at the path's text and never touches the disk.
 */
#include "platform/os/windows/windows_error.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <filesystem>
#include <string>

namespace zarkon::os {
namespace {

class WindowsCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }

    std::string message(int code) const override {
        wchar_t* text = nullptr;
        // With the allocate flag the system stores a buffer of its own in text, hence the cast of
        // its address; LocalFree below releases it. Inserts are ignored because no arguments are
        // passed for them.
        const DWORD length = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
            reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        std::string result;
        if (length > 0 && text != nullptr) {
            std::wstring wide(text, length);
            // One line: the message ends without its full stop and line end.
            while (!wide.empty() && (std::iswspace(wide.back()) || wide.back() == L'.'))
                wide.pop_back();
            const std::u8string utf8 = std::filesystem::path(wide).u8string();
            result.assign(utf8.begin(), utf8.end());
        }
        if (text != nullptr) ::LocalFree(text);
        // Reached when the system has no text for the code, or when trimming left nothing.
        if (result.empty()) result = "Windows error " + std::to_string(code);
        return result;
    }

    // Several Windows codes can share one portable condition: a missing file and a missing folder
    // both equal no_such_file_or_directory.
    std::error_condition default_error_condition(int code) const noexcept override {
        switch (code) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_INVALID_NAME:
                return std::errc::no_such_file_or_directory;
            case ERROR_ACCESS_DENIED:
            case ERROR_WRITE_PROTECT:
                return std::errc::permission_denied;
            case ERROR_SHARING_VIOLATION:
            case ERROR_LOCK_VIOLATION:
                return std::errc::device_or_resource_busy;
            case ERROR_ALREADY_EXISTS:
            case ERROR_FILE_EXISTS:
                return std::errc::file_exists;
            case ERROR_DISK_FULL:
            case ERROR_HANDLE_DISK_FULL:
                return std::errc::no_space_on_device;
            case ERROR_NOT_SUPPORTED:
            case ERROR_INVALID_FUNCTION:
                return std::errc::operation_not_supported;
            case ERROR_DIRECTORY:
                return std::errc::not_a_directory;
            case ERROR_NOT_SAME_DEVICE:
                return std::errc::cross_device_link;
            default:
                // An unlisted code keeps this category, so it equals no std::errc value.
                return std::error_condition(code, *this);
        }
    }
};

}  // namespace

// Categories compare by address, so every caller must get this one object.
const std::error_category& windowsCategory() {
    static const WindowsCategory category;
    return category;
}

// The names DOS kept for its devices stand for the device in every folder,
// whatever extension follows ("nul.dat" is NUL too).
bool isDeviceName(const std::filesystem::path& path) {
    if (path.native().starts_with(L"\\\\.\\")) return true;  // \\.\COM10, \\.\pipe\x
    std::wstring stem = path.filename().wstring();
    // Cuts at the first dot, where path::stem() would cut at the last: "con .tar.gz" leaves "con
    // ", which then loses its space and becomes CON.
    stem = stem.substr(0, stem.find(L'.'));
    while (!stem.empty() && (stem.back() == L' ')) stem.pop_back();
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    static constexpr std::array<const wchar_t*, 6> kPlain = {L"CON", L"PRN",    L"AUX",
                                                             L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* name : kPlain)
        if (stem == name) return true;
    // The length test keeps stem[3] in range and lets COM10 through as a plain name; COM0 fails
    // the digit range.
    if (stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")))
        return stem[3] >= L'1' && stem[3] <= L'9';
    return false;
}

}  // namespace zarkon::os

// Reading one whole game file on Windows: a device is never opened, a folder
// or anything but a file on a disk is refused, and the read stops at its limit.
#include "platform/os/regular_file.h"
#include "platform/os/plain_file_reader.h"

#include <windows.h>

#include <algorithm>

#include "platform/os/windows/windows_error.h"

namespace zarkon {
namespace {

std::string reasonFor(const std::error_code& error, const char* what) {
    return std::string(what) + ": " + error.message();
}

// One open handle, closed on every way out.
struct Handle {
    HANDLE handle;
    ~Handle() {
        if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    }
};

}  // namespace

FileRead plain_file::read(const std::filesystem::path& path, std::size_t maxBytes,
                          FileTrust trust) {
    FileRead result;
    result.path = path;
    auto refuse = [&](std::string reason) { return plain_file::refuse(result, std::move(reason)); };

    // A device is never opened: COM1 may wait for a line, CON for a key.
    if (os::isDeviceName(path)) return refuse("is a device, not a plain file");
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return result;
        return refuse(reasonFor(std::error_code(static_cast<int>(error), os::windowsCategory()),
                                "cannot be opened"));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return refuse("is a directory");
    // Where others may write, a link is never read through.
    if (trust == FileTrust::shared && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return refuse("is a link, not a plain file");

    // Shared for reading, writing and renaming: the game never stands in the
    // way of another program, nor of its own next save.
    const Handle file{::CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return refuse("is a link to a file that does not exist");
        return refuse(reasonFor(std::error_code(static_cast<int>(error), os::windowsCategory()),
                                "cannot be opened"));
    }
    switch (::GetFileType(file.handle)) {
        case FILE_TYPE_DISK:
            break;
        case FILE_TYPE_CHAR:
            return refuse("is a device, not a plain file");
        case FILE_TYPE_PIPE:
            return refuse("is a pipe, not a plain file");
        default:
            return refuse("is not a plain file");
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.handle, &size))
        return refuse(reasonFor(os::lastWindowsError(), "cannot be examined"));
    if (size.QuadPart < 0 || static_cast<std::uintmax_t>(size.QuadPart) > maxBytes)
        return refuse(plain_file::tooLargeReason(maxBytes));

    const auto readSome = [&](std::uint8_t* into, std::size_t room, std::string& reason) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(room, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(file.handle, into, want, &got, nullptr)) {
            reason = reasonFor(os::lastWindowsError(), "could not be read");
            return std::ptrdiff_t{-1};
        }
        return static_cast<std::ptrdiff_t>(got);
    };
    return plain_file::readWhole(result, static_cast<std::size_t>(size.QuadPart), maxBytes,
                                 readSome);
}

}  // namespace zarkon

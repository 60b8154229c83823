// The game's files on Windows: the wide calls throughout, so that a folder
// named in any script keeps the player's files.
#include <windows.h>

#include <algorithm>

#include "platform/os/os.h"
#include "platform/os/windows/windows_error.h"

namespace zarkon::os {
namespace {

struct Handle {
    HANDLE handle;
    ~Handle() {
        if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    }
};

}  // namespace

bool writeWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    std::error_code& error) {
    const Handle file{::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) {
        error = lastWindowsError();
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const DWORD want =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
        DWORD wrote = 0;
        if (!::WriteFile(file.handle, bytes.data() + written, want, &wrote, nullptr) ||
            wrote == 0) {
            error = lastWindowsError();  // a full disk among them
            return false;
        }
        written += wrote;
    }
    // On the disk before any rename.
    if (!::FlushFileBuffers(file.handle)) {
        error = lastWindowsError();
        return false;
    }
    return true;
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& error) {
    // Windows never replaces a read-only file; said here too, for the file
    // systems that would.
    const DWORD attributes = ::GetFileAttributesW(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        error = windowsError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    error = lastWindowsError();
    // Windows says only "access denied" for a folder in the way.
    if (entryKind(to) == EntryKind::directory)
        error = std::make_error_code(std::errc::is_a_directory);
    return false;
}

bool addSecondName(const std::filesystem::path& original, const std::filesystem::path& name,
                   std::error_code& error, bool& exists) {
    exists = false;
    if (::CreateHardLinkW(name.c_str(), original.c_str(), nullptr)) return true;
    const DWORD code = ::GetLastError();
    exists = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
    error = windowsError(code);
    return false;
}

bool removeEntry(const std::filesystem::path& path, std::error_code& error) {
    // DeleteFileW never takes a directory away.
    if (::DeleteFileW(path.c_str())) return true;
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
    error = windowsError(code);
    return false;
}

EntryKind entryKind(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::missing;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::link;  // or a junction
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::directory;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::other;
    return EntryKind::plainFile;
}

void syncDirectory(const std::filesystem::path&) {
    // Each rename was written through (MOVEFILE_WRITE_THROUGH) already.
}

bool makePrivateDirectories(const std::filesystem::path& directory, std::error_code& error) {
    // What is made under the player's application data takes that folder's
    // access list, which is the player's alone.
    if (std::filesystem::is_directory(directory, error)) return true;
    std::filesystem::path made;
    for (const auto& part : directory) {
        made /= part;
        if (!made.has_relative_path()) continue;  // the drive or the root is there
        if (!::CreateDirectoryW(made.c_str(), nullptr) &&
            ::GetLastError() != ERROR_ALREADY_EXISTS) {
            error = lastWindowsError();
            return false;
        }
    }
    if (std::filesystem::is_directory(directory, error)) return true;
    if (!error) error = std::make_error_code(std::errc::not_a_directory);
    return false;
}

bool isWritableDirectory(const std::filesystem::path& directory) {
    if (entryKind(directory) != EntryKind::directory) return false;
    // A folder's read-only mark says nothing about writing in it: try.
    const std::filesystem::path probe =
        directory / (L".zarkon-probe" + std::to_wstring(::GetCurrentProcessId()));
    const HANDLE file =
        ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

bool namesADevice(const std::filesystem::path& path) { return isDeviceName(path); }

}  // namespace zarkon::os

// The game's files on Windows: the wide calls throughout, so that a folder
// named in any script keeps the player's files.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <functional>
#include <string>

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

bool writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                  std::error_code& error) {
    // CREATE_NEW: nothing already under the name, a link among them, is
    // taken over or written through.
    const Handle file{::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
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

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

void FileLock::release() {
    if (handle_ >= 0) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));  // the lock goes with it
    handle_ = -1;
}

FileLock::Taken FileLock::take(const std::filesystem::path& path) {
    release();
    if (entryKind(path) != EntryKind::plainFile) return Taken::failed;
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Taken::failed;
    OVERLAPPED whole{};
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                      MAXDWORD, &whole)) {
        const bool busy = ::GetLastError() == ERROR_LOCK_VIOLATION;
        ::CloseHandle(file);
        return busy ? Taken::heldElsewhere : Taken::failed;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return Taken::taken;
}

void DirectoryLock::release() {
    if (handle_ == -1) return;
    const HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
    ::ReleaseMutex(mutex);
    ::CloseHandle(mutex);
    handle_ = -1;
}

FileLock::Taken DirectoryLock::take(const std::filesystem::path& directory) {
    release();
    // A folder cannot be locked itself: a mutex named after its full path
    // stands for it (the system lets go of it when the process ends).
    std::error_code ec;
    std::wstring full = std::filesystem::absolute(directory, ec).lexically_normal().wstring();
    if (ec) return FileLock::Taken::failed;
    std::transform(full.begin(), full.end(), full.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    while (!full.empty() && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
    const std::wstring name =
        L"Local\\zarkon-save-" + std::to_wstring(std::hash<std::wstring>{}(full));
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) return FileLock::Taken::failed;
    const DWORD got = ::WaitForSingleObject(mutex, 0);
    if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) {  // abandoned: its game has ended
        handle_ = reinterpret_cast<std::intptr_t>(mutex);
        return FileLock::Taken::taken;
    }
    ::CloseHandle(mutex);
    return got == WAIT_TIMEOUT ? FileLock::Taken::heldElsewhere : FileLock::Taken::failed;
}

Player currentPlayer() { return {}; }

// Folders are not held open here: what is read goes by its path.
OpenDirectory::OpenDirectory(const std::filesystem::path& directory) : path_(directory) {}

OpenDirectory::~OpenDirectory() = default;

bool OpenDirectory::isShared(const Player& player, std::string& why) const {
    return isSharedDirectory(path_, player, why);
}

FileRead OpenDirectory::read(std::string_view name, std::size_t maxBytes, FileTrust trust,
                             long playerUid) const {
    return readRegularFile(path_ / std::string(name), maxBytes, trust, playerUid);
}

EntryKind OpenDirectory::entryKind(std::string_view name) const {
    return os::entryKind(path_ / std::string(name));
}

bool OpenDirectory::writeNewFile(std::string_view name, std::span<const std::uint8_t> bytes,
                                 std::error_code& error) const {
    return os::writeNewFile(path_ / std::string(name), bytes, error);
}

bool OpenDirectory::replaceFile(std::string_view from, std::string_view to,
                                std::error_code& error) const {
    return os::replaceFile(path_ / std::string(from), path_ / std::string(to), error);
}

bool OpenDirectory::addSecondName(std::string_view original, std::string_view name,
                                  std::error_code& error, bool& exists) const {
    return os::addSecondName(path_ / std::string(original), path_ / std::string(name), error,
                             exists);
}

bool OpenDirectory::removeEntry(std::string_view name, std::error_code& error) const {
    return os::removeEntry(path_ / std::string(name), error);
}

void OpenDirectory::sync() const {}

FileLock::Taken OpenDirectory::lock(std::string_view name, FileLock& lock) const {
    return lock.take(path_ / std::string(name));
}

bool isSharedDirectory(const std::filesystem::path& directory, const Player&, std::string& why) {
    return isSharedDirectory(directory, why);
}

bool isSharedDirectory(const std::filesystem::path&, std::string&) {
    // A folder's access list is not read here: the player's own profile
    // (%APPDATA%) is theirs alone, and a folder they name is theirs to name.
    return false;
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
    // A second name of a read-only file could not be removed again once the
    // save is over: the caller keeps a copy of the bytes instead.
    const DWORD attributes = ::GetFileAttributesW(original.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        error = windowsError(ERROR_ACCESS_DENIED);
        return false;
    }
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
    if (!directory.has_relative_path()) {  // a drive's root is never made
        error = std::make_error_code(std::errc::operation_not_permitted);
        return false;
    }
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

std::string unusableDirectory(const std::filesystem::path& directory) {
    switch (entryKind(directory)) {
        case EntryKind::missing:
        case EntryKind::directory:
        case EntryKind::link:  // a junction to a folder
            return {};
        default:
            return "is not a directory";
    }
}

std::FILE* openForReading(const std::filesystem::path& path) {
    return ::_wfopen(path.c_str(), L"rb");
}

std::FILE* openForWriting(const std::filesystem::path& path) {
    return ::_wfopen(path.c_str(), L"wb");
}

bool namesADevice(const std::filesystem::path& path) { return isDeviceName(path); }

}  // namespace zarkon::os

// The operating-system seam on Windows: the wide (UTF-16) calls throughout, so
// that a player's folder named in any script keeps the game's files.
#include <windows.h>
// after windows.h
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cwctype>
#include <string>

#include "platform/os/os.h"

namespace zarkon::os {
namespace {

// Windows' own words for its errors, with the portable condition beside them
// so that callers can still ask for std::errc::file_exists and the like.
class WindowsCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }

    std::string message(int code) const override {
        wchar_t* text = nullptr;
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
        if (result.empty()) result = "Windows error " + std::to_string(code);
        return result;
    }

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
                return std::error_condition(code, *this);
        }
    }
};

const std::error_category& windowsCategory() {
    static const WindowsCategory category;
    return category;
}

std::error_code lastError() {
    return std::error_code(static_cast<int>(::GetLastError()), windowsCategory());
}

// One open handle, closed on every way out.
struct Handle {
    HANDLE handle;
    ~Handle() {
        if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    }
};

// The names DOS kept for its devices stand for the device in every folder,
// whatever extension follows ("nul.dat" is NUL too).
bool isDeviceName(const std::filesystem::path& path) {
    if (path.native().starts_with(L"\\\\.\\")) return true;  // \\.\COM10, \\.\pipe\x
    std::wstring stem = path.filename().wstring();
    stem = stem.substr(0, stem.find(L'.'));
    while (!stem.empty() && (stem.back() == L' ')) stem.pop_back();
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    static constexpr std::array<const wchar_t*, 6> kPlain = {L"CON", L"PRN",    L"AUX",
                                                             L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* name : kPlain)
        if (stem == name) return true;
    if (stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")))
        return stem[3] >= L'1' && stem[3] <= L'9';
    return false;
}

std::string reasonFor(const std::error_code& error, const char* what) {
    return std::string(what) + ": " + error.message();
}

}  // namespace

FileRead readPlainFile(const std::filesystem::path& path, std::size_t maxBytes) {
    FileRead result;
    result.path = path;
    auto refuse = [&](std::string reason) {
        result.outcome = FileRead::Outcome::unusable;
        result.reason = std::move(reason);
        result.bytes.clear();
        return result;
    };

    // A device is never opened: COM1 may wait for a line, CON for a key.
    if (isDeviceName(path)) return refuse("is a device, not a plain file");
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return result;
        return refuse(reasonFor(std::error_code(static_cast<int>(error), windowsCategory()),
                                "cannot be opened"));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return refuse("is a directory");

    // Shared for reading, writing and renaming: the game never stands in the
    // way of another program, nor of its own next save.
    const Handle file{::CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return refuse("is a link to a file that does not exist");
        return refuse(reasonFor(std::error_code(static_cast<int>(error), windowsCategory()),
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
        return refuse(reasonFor(lastError(), "cannot be examined"));
    if (size.QuadPart < 0 || static_cast<std::uintmax_t>(size.QuadPart) > maxBytes)
        return refuse(tooLargeReason(maxBytes));

    // The size may change while we read, so the read stops at maxBytes + 1
    // whatever the size said.
    result.bytes.resize(static_cast<std::size_t>(size.QuadPart) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == result.bytes.size()) {
            if (filled > maxBytes) return refuse(tooLargeReason(maxBytes));
            result.bytes.resize(std::min(maxBytes + 1, filled * 2 + 64));
        }
        const DWORD want =
            static_cast<DWORD>(std::min<std::size_t>(result.bytes.size() - filled, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(file.handle, result.bytes.data() + filled, want, &got, nullptr))
            return refuse(reasonFor(lastError(), "could not be read"));
        if (got == 0) break;
        filled += got;
    }
    if (filled > maxBytes) return refuse(tooLargeReason(maxBytes));
    result.bytes.resize(filled);
    result.outcome = FileRead::Outcome::read;
    return result;
}

bool namesADevice(const std::filesystem::path& path) { return isDeviceName(path); }

EntryKind entryKind(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::none;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::other;  // a link or junction
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::directory;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::other;
    return EntryKind::plainFile;
}

bool writeFlushed(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                  std::error_code& error) {
    const Handle file{::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) {
        error = lastError();
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const DWORD want =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
        DWORD wrote = 0;
        if (!::WriteFile(file.handle, bytes.data() + written, want, &wrote, nullptr) ||
            wrote == 0) {
            error = lastError();
            return false;
        }
        written += wrote;
    }
    if (!::FlushFileBuffers(file.handle)) {
        error = lastError();
        return false;
    }
    return true;
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& error) {
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    error = lastError();
    // Windows says only "access denied" for a folder in the way.
    if (entryKind(to) == EntryKind::directory)
        error = std::make_error_code(std::errc::is_a_directory);
    return false;
}

void flushDirectory(const std::filesystem::path&) {
    // Each rename was written through (MOVEFILE_WRITE_THROUGH) already.
}

bool addSecondName(const std::filesystem::path& existing, const std::filesystem::path& secondName,
                   std::error_code& error) {
    if (::CreateHardLinkW(secondName.c_str(), existing.c_str(), nullptr)) return true;
    error = lastError();
    return false;
}

bool removeName(const std::filesystem::path& path, std::error_code& error) {
    // DeleteFileW never takes a directory away.
    if (::DeleteFileW(path.c_str())) return true;
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
    error = std::error_code(static_cast<int>(code), windowsCategory());
    return false;
}

bool makePrivateDirectory(const std::filesystem::path& path, std::error_code& error) {
    // The player's application data is theirs alone already; what is made in
    // it takes that folder's access list.
    if (::CreateDirectoryW(path.c_str(), nullptr)) return true;
    const DWORD code = ::GetLastError();
    if (code == ERROR_ALREADY_EXISTS) return true;
    error = std::error_code(static_cast<int>(code), windowsCategory());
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

long currentProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

bool isProcessAlive(long pid) {
    if (pid <= 0 || pid > static_cast<long>(MAXDWORD)) return false;
    const HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;  // someone else's
    DWORD code = 0;
    const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}

std::optional<std::filesystem::path> defaultUserRoot() {
    wchar_t* folder = nullptr;
    std::optional<std::filesystem::path> root;
    if (::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder) ==
            S_OK &&
        folder != nullptr && folder[0] != L'\0')
        root = std::filesystem::path(folder) / L"ZARKON";
    ::CoTaskMemFree(folder);
    return root;
}

namespace {

std::atomic<void (*)(int)> stopNote{nullptr};

BOOL WINAPI noteConsoleEvent(DWORD event) {
    void (*note)(int) = stopNote.load();
    if (note == nullptr) return FALSE;
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            note(2);  // as SIGINT
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            note(15);  // as SIGTERM
            // Windows ends the process when this returns: wait here for the
            // run to reach its safe point and end the process itself (it has
            // about five seconds).
            ::Sleep(5000);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void onStopRequest(void (*note)(int)) {
    stopNote.store(note);
    ::SetConsoleCtrlHandler(noteConsoleEvent, TRUE);
}

// SDL's Windows sound drivers print nothing of their own.
QuietStandardError::QuietStandardError() = default;
QuietStandardError::~QuietStandardError() = default;

}  // namespace zarkon::os

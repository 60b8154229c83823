/*
 * Finds out how the program was started and where it lies. Arguments are read as UTF-8, and
 * programPath falls back on pathFromArgument when the system cannot name the executable.
 */
#include <windows.h>

#include <string>

#include "platform/os/os.h"

namespace zarkon::os {

std::filesystem::path pathFromArgument(std::string_view argument) {
    // Not path(std::string): that reads the bytes in the C library's code page.
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(argument.data()), argument.size()));
}

bool startedFromTerminal() {
    if (::GetConsoleWindow() != nullptr) return true;
    // Output sent to a file or a pipe by whoever started the program.
    const HANDLE errors = ::GetStdHandle(STD_ERROR_HANDLE);
    // With no console window, a standard error handle of a known type still counts as a terminal
    // start.
    return errors != nullptr && errors != INVALID_HANDLE_VALUE &&
           ::GetFileType(errors) != FILE_TYPE_UNKNOWN;
}

std::filesystem::path programPath(const char* argv0) {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return pathFromArgument(argv0);
        // A length equal to the buffer's size means the name was cut off, so only a shorter one is
        // taken. Otherwise the buffer doubles, from 260 to 520 characters and on, and the call is
        // repeated.
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name);
        }
        name.resize(name.size() * 2);
    }
}

long currentProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

bool isOtherProcessRunning(long pid) {
    if (pid <= 0 || pid > static_cast<long>(MAXDWORD) || pid == currentProcessId()) return false;
    const HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;  // someone else's
    DWORD code = 0;
    const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}

}  // namespace zarkon::os

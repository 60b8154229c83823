#include <windows.h>

#include "platform/os/os.h"

namespace zarkon::os {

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

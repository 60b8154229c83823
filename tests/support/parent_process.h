// The id of the process that started this one: a process surely running, and
// not this one, on every system.
#pragma once

#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <tlhelp32.h>
#else
#include <unistd.h>
#endif

namespace zarkon {

inline long parentProcessId() {
#ifdef _WIN32
    long parent = 0;
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
         more = ::Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID == ::GetCurrentProcessId())
            parent = static_cast<long>(entry.th32ParentProcessID);
    ::CloseHandle(snapshot);
    return parent;
#else
    return static_cast<long>(::getppid());
#endif
}

}  // namespace zarkon

#include <windows.h>
// after windows.h
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/os/os.h"

namespace zarkon::os {

// %APPDATA%\ZARKON, from the known folder itself (the variable may be unset
// or stale); empty when the system gives none.
std::filesystem::path defaultUserRoot() {
    wchar_t* folder = nullptr;
    std::filesystem::path root;
    if (::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder) ==
            S_OK &&
        folder != nullptr && folder[0] != L'\0')
        root = std::filesystem::path(folder) / L"ZARKON";
    ::CoTaskMemFree(folder);
    return root;
}

}  // namespace zarkon::os

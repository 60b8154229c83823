// The program's entry on Windows. zarkon.exe is a windowed program, so that a
// double-click opens no console; started from a console, it writes to that
// console all the same. Started from Explorer, main.cpp shows a fatal error
// in a message box and the run's log keeps every message. The command line
// arrives in UTF-16 and goes on in UTF-8, the form every path in the game
// takes.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int zarkonMain(int argc, char** argv);  // app/main.cpp

namespace {

bool usable(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Output goes where whoever started us sent it (a file, a pipe, the console
// zarkon-console.exe hands on), else to the console of the command line it
// came from, when there is one. Attached to that console, a headless run
// hears its Ctrl+C.
void reachConsole() {
    const bool output = usable(STD_OUTPUT_HANDLE);
    const bool errors = usable(STD_ERROR_HANDLE);
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (output && errors) return;
    if (!output) std::freopen("CONOUT$", "w", stdout);
    if (!errors) std::freopen("CONOUT$", "w", stderr);
}

std::string utf8(const wchar_t* text) {
    const std::u8string bytes = std::filesystem::path(text).u8string();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

int wmain(int argc, wchar_t** wargv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(utf8(wargv[i]));
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    reachConsole();
    ::SetConsoleOutputCP(CP_UTF8);
    return zarkonMain(argc, argv.data());
}

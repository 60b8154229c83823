// The program's entry on Windows. zarkon.exe is a windowed program, so that a
// double-click opens no console; started from a console, it writes to that
// console all the same, and started from Explorer, a fatal error is shown in
// a message box as well. The command line arrives in UTF-16 and goes on in
// UTF-8, the form every path in the game takes.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

int zarkonMain(int argc, char** argv);  // app/main.cpp

namespace {

bool usable(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// True when the output goes somewhere a player sees it: a file or pipe given
// by whoever started us, or the console of the command line it came from.
bool reachConsole() {
    const bool output = usable(STD_OUTPUT_HANDLE);
    const bool errors = usable(STD_ERROR_HANDLE);
    if (output && errors) return true;
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return output || errors;
    if (!output) std::freopen("CONOUT$", "w", stdout);
    if (!errors) std::freopen("CONOUT$", "w", stderr);
    return true;
}

std::string utf8(const wchar_t* text) {
    const std::u8string bytes = std::filesystem::path(text).u8string();
    return std::string(bytes.begin(), bytes.end());
}

std::wstring wide(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end())).wstring();
}

}  // namespace

int wmain(int argc, wchar_t** wargv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(utf8(wargv[i]));
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    const bool console = reachConsole();
    ::SetConsoleOutputCP(CP_UTF8);
    if (console) return zarkonMain(argc, argv.data());

    // Started from Explorer: nobody reads standard error, so its lines are
    // kept and shown if the game cannot run.
    std::ostringstream kept;
    std::streambuf* const errors = std::cerr.rdbuf(kept.rdbuf());
    const int code = zarkonMain(argc, argv.data());
    std::cerr.rdbuf(errors);
    if (code != 0 && !kept.str().empty())
        ::MessageBoxW(nullptr, wide(kept.str()).c_str(), L"ZARKON", MB_OK | MB_ICONERROR);
    return code;
}

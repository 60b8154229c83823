// zarkon-console.exe: the game for cmd and PowerShell. zarkon.exe is a
// windowed program, which a console does not wait for; this small console
// program starts the zarkon.exe beside it on the same console (its input,
// output and error), waits for it and ends with its exit code, so that the
// game's text comes before the next prompt and %ERRORLEVEL% or
// $LASTEXITCODE holds its code. Ctrl+C reaches the game, which ends at its
// next safe point; this program only waits for that.
#include <windows.h>

#include <string>

namespace {

// The command line with its first word (this program's name) taken off.
const wchar_t* argumentsOf(const wchar_t* line) {
    bool quoted = false;
    for (; *line != L'\0'; ++line) {
        if (*line == L'"') quoted = !quoted;
        if (!quoted && (*line == L' ' || *line == L'\t')) break;
    }
    return line;
}

}  // namespace

int wmain() {
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (length == 0) return 1;
        if (length < program.size()) {
            program.resize(length);
            break;
        }
        program.resize(program.size() * 2);
    }
    program.resize(program.find_last_of(L"\\/") + 1);
    program += L"zarkon.exe";

    std::wstring command = L"\"" + program + L"\"" + argumentsOf(::GetCommandLineW());
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION game{};
    // Ctrl+C is the game's to answer: it stops at a safe point and says so.
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          nullptr, &start, &game)) {
        const std::wstring said = L"zarkon: cannot start " + program + L"\r\n";
        DWORD written = 0;
        ::WriteConsoleW(::GetStdHandle(STD_ERROR_HANDLE), said.c_str(),
                        static_cast<DWORD>(said.size()), &written, nullptr);
        return 1;
    }
    ::WaitForSingleObject(game.hProcess, INFINITE);
    DWORD code = 1;
    ::GetExitCodeProcess(game.hProcess, &code);
    ::CloseHandle(game.hThread);
    ::CloseHandle(game.hProcess);
    return static_cast<int>(code);
}

// Ctrl+C, Ctrl+Break and a closed console end a headless run as SIGINT and
// SIGTERM do on Linux: noted here, ended at the next safe point.
#include <windows.h>

#include <atomic>
#include <csignal>

#include <string>

#include "platform/os/os.h"

namespace zarkon::os {
namespace {

std::atomic<int> pendingSignal{0};

BOOL WINAPI noteConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            pendingSignal = SIGINT;
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            pendingSignal = SIGTERM;
            // Windows ends the process when this returns: wait here while the
            // run reaches its safe point and ends the process itself (Windows
            // allows about five seconds).
            ::Sleep(5000);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void installStopSignalHandlers() { ::SetConsoleCtrlHandler(noteConsoleEvent, TRUE); }

void stopSignalsAsTerminate() {}

void ignoreBrokenPipes() {}  // Windows has no such signal

int stopSignal() { return pendingSignal; }

std::string describeStop(int signal) {
    if (signal == SIGINT) return "Ctrl+C";
    if (signal == SIGTERM) return "closing its console, a log-off or a shutdown";
    return "signal " + std::to_string(signal);
}

// SDL's Windows sound drivers print nothing of their own.
QuietStandardError::QuietStandardError() = default;
QuietStandardError::~QuietStandardError() = default;

}  // namespace zarkon::os

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <string>

#include "platform/os/os.h"

namespace zarkon::os {
namespace {

volatile std::sig_atomic_t pendingSignal = 0;

extern "C" void noteStopSignal(int signal) { pendingSignal = signal; }

extern "C" void terminateInstead(int) { ::kill(::getpid(), SIGTERM); }

// Each asks a program to end (a terminal closed or quit, a timer, a
// service manager): a headless run ends at its next safe point, its files
// whole.
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM};

}  // namespace

void installStopSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait for a FIFO's writer or for its next bytes ends
    // at once, and the reader sees the stop.
    action.sa_flags = 0;
    for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
    ignoreBrokenPipes();
}

void stopSignalsAsTerminate() {
    struct sigaction action {};
    action.sa_handler = terminateInstead;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGHUP, SIGQUIT, SIGUSR1, SIGALRM})
        sigaction(signal, &action, nullptr);
}

void ignoreBrokenPipes() {
    // A reader of our output that went away (`| head -1`) makes a write fail
    // with EPIPE instead of ending the program.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

int stopSignal() { return pendingSignal; }

std::string describeStop(int signal) { return "signal " + std::to_string(signal); }

QuietStandardError::QuietStandardError() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
}

QuietStandardError::~QuietStandardError() {
    std::fflush(stderr);
    if (saved_ >= 0) {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
}

}  // namespace zarkon::os

#include <csignal>

#include "platform/os/os.h"

namespace zarkon::os {
namespace {

volatile std::sig_atomic_t pendingSignal = 0;

extern "C" void noteStopSignal(int signal) { pendingSignal = signal; }

}  // namespace

void installStopSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int stopSignal() { return pendingSignal; }

}  // namespace zarkon::os

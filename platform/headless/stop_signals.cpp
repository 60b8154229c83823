#include "platform/headless/stop_signals.h"

#include <csignal>

#include "platform/pc.h"

namespace zarkon {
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

void setStopSignalForTest(int signal) { pendingSignal = signal; }

void StopOnSignal::takeInput(std::uint64_t nowMicros, std::vector<std::uint8_t>& scanCodes) {
    if (pendingSignal != 0) throw ProgramExit{};
    inner_.takeInput(nowMicros, scanCodes);
}

}  // namespace zarkon

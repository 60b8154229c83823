/*
 * Records a stop signal in one flag, which the input call tests before it asks the wrapped host.
 */
#include "platform/headless/stop_signals.h"

#include <csignal>

#include "platform/os/os.h"
#include "platform/pc.h"

namespace zarkon {
namespace {

// A handler may interrupt at any instruction; volatile sig_atomic_t is a type it may write.
volatile std::sig_atomic_t pendingSignal = 0;

extern "C" void noteStopSignal(int signal) { pendingSignal = signal; }

}  // namespace

void installStopSignalHandlers() { os::onStopRequest(noteStopSignal); }

int stopSignal() { return pendingSignal; }

void setStopSignalForTest(int signal) { pendingSignal = signal; }

void StopOnSignal::takeInput(std::uint64_t nowMicros, std::vector<std::uint8_t>& scanCodes) {
    if (pendingSignal != 0) throw ProgramExit{};
    inner_.takeInput(nowMicros, scanCodes);
}

}  // namespace zarkon

/*
 * Checks for a stop signal ahead of each input request, so a stopped run throws ProgramExit before
 * taking more input.
 */
#include "platform/headless/stop_on_signal.h"

#include "platform/os/os.h"
#include "platform/pc/pc.h"

namespace zarkon {

void StopOnSignal::takeInput(std::uint64_t nowMicros, std::vector<std::uint8_t>& scanCodes,
                             std::vector<std::uint8_t>& characters) {
    if (os::stopSignal() != 0) throw ProgramExit{};
    inner_.takeInput(nowMicros, scanCodes, characters);
}

}  // namespace zarkon

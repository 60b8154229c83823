/*
 * Suspends the calling thread through Sleep, where 0 only yields.
 */
#include <windows.h>

#include "platform/os/os.h"

namespace zarkon::os {

void sleepFor(std::uint32_t millis) { ::Sleep(millis); }

}  // namespace zarkon::os

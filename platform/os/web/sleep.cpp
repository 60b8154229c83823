// The browser's own system calls are the POSIX folder's; only sleeping
// differs: the program's stack is set aside and the page's event loop runs.
#include <emscripten.h>

#include "platform/os/os.h"

namespace zarkon::os {

void sleepFor(std::uint32_t millis) { emscripten_sleep(millis); }

}  // namespace zarkon::os

// The browser's own system calls are the POSIX folder's; only sleeping
// differs: the program's stack is set aside and the page's event loop runs.
#include <emscripten.h>

#include "platform/os/os.h"

namespace zarkon::os {
namespace {

// While the program sleeps, Module.wakeEarly ends the sleep at once: the
// page's input (platform/web's keyboard) calls it, so that a game sleeping
// long while nothing moves still answers a key without delay. The program
// runs on in a timer's task of its own, never inside the caller's handler,
// and whatever it throws reaches the page's error handler as an error of
// that task. (Listed in ASYNCIFY_IMPORTS, platform/web/CMakeLists.txt.)
// clang-format off
EM_JS(void, zk_sleep, (int millis), {
    Module["sleeps"] = (Module["sleeps"] || 0) + 1;  // the page's tests see the program run
    Asyncify.handleSleep((wakeUp) => {
        let timer = 0;
        const wake = () => {
            Module["wakeEarly"] = null;
            // A game stopped by an error sleeps for good.
            if (Module["zkStopped"]) return;
            wakeUp();
        };
        timer = setTimeout(wake, millis);
        Module["wakeEarly"] = () => {
            clearTimeout(timer);
            timer = setTimeout(wake, 0);
        };
    });
});
// clang-format on

}  // namespace

void sleepFor(std::uint32_t millis) { zk_sleep(static_cast<int>(millis)); }

}  // namespace zarkon::os

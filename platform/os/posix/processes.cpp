#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/os.h"

namespace zarkon::os {

long currentProcessId() { return static_cast<long>(::getpid()); }

bool isOtherProcessRunning(long pid) {
    if (pid <= 0 || pid == currentProcessId()) return false;
    // EPERM: it is there, but another user's.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace zarkon::os

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/os.h"

namespace zarkon::os {

std::filesystem::path pathFromArgument(std::string_view argument) {
    return std::filesystem::path(argument);
}

std::filesystem::path programPath(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc link, argv0 is used as given and may be relative.
    return ec ? std::filesystem::path(argv0) : self;
}

long currentProcessId() { return static_cast<long>(::getpid()); }

bool startedFromTerminal() {
    if (::isatty(STDERR_FILENO) == 1) return true;
    // A controlling terminal: started from a shell, whatever became of its output.
    const int terminal = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) return false;
    ::close(terminal);
    return true;
}

bool isOtherProcessRunning(long pid) {
    // kill treats zero and negative ids as process groups, so they are rejected first.
    if (pid <= 0 || pid == currentProcessId()) return false;
    // EPERM: it is there, but another user's.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace zarkon::os

#include <cerrno>
#include <ctime>

#include "platform/os/os.h"

namespace zarkon::os {

void sleepFor(std::uint32_t millis) {
    timespec left{static_cast<time_t>(millis / 1000),
                  static_cast<long>(millis % 1000) * 1'000'000L};
    // A signal cuts the sleep short; the rest is slept.
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

}  // namespace zarkon::os

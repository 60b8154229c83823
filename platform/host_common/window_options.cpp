/*
 * Gives each scaling mode its lower-case name.
 */
#include "platform/host_common/window_options.h"

namespace zarkon {

const char* scalingName(ScalingMode mode) {
    switch (mode) {
        case ScalingMode::integer:
            return "integer";
        case ScalingMode::nearest:
            return "nearest";
        // sharp shares the last return with any value outside the enum.
        case ScalingMode::sharp:
            break;
    }
    return "sharp";
}

}  // namespace zarkon

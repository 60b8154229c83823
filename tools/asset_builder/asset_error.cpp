/*
 * Builds the text of an AssetError and throws it; a line of 0 or less is left out of the text.
 */
#include "tools/asset_builder/asset_error.h"
#include "platform/os/compiler_warnings.h"

namespace zarkon {

void failAt(std::string_view file, int line, std::string_view message) {
    std::string text(file);
    ZARKON_GCC12_FALSE_POSITIVE_BEGIN(ZARKON_RESTRICT_WARNING)
    if (line > 0) text += ":" + std::to_string(line);
    ZARKON_GCC12_FALSE_POSITIVE_END
    text += ": ";
    text += message;
    throw AssetError(text);
}

}  // namespace zarkon

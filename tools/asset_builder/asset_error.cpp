/*
 * Joins file, line and message into one text and throws it as an AssetError; a line of 0 or less
 * is left out.
 */
#include "tools/asset_builder/asset_error.h"

namespace zarkon {

void failAt(std::string_view file, int line, std::string_view message) {
    std::string text(file);
    if (line > 0) text += ":" + std::to_string(line);
    text += ": ";
    text += message;
    throw AssetError(text);
}

}  // namespace zarkon

// Errors in the asset sources: the message names the file and the line, so a
// mistake in a drawing or a recipe is found in one step.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zarkon {

class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "file:line: message"
[[noreturn]] void failAt(std::string_view file, int line, std::string_view message);

}  // namespace zarkon

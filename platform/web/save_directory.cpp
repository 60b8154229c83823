#include "platform/web/save_directory.h"

namespace zarkon {

std::optional<std::vector<std::uint8_t>> SaveDirectory::readFile(std::string_view name) const {
    if (auto own = GameDirectory::readFile(name)) return own;
    return data_.readFile(name);
}

bool SaveDirectory::writeFile(std::string_view name, std::span<const std::uint8_t> bytes) {
    // A failed write has said so and left the old file; there is nothing new to store.
    if (!GameDirectory::writeFile(name, bytes)) return false;
    if (saved_) saved_();
    return true;
}

}  // namespace zarkon

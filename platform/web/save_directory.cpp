#include "platform/web/save_directory.h"

namespace zarkon {

bool SaveDirectory::writeFile(std::string_view name, std::span<const std::uint8_t> bytes) {
    // A failed write has said so and left the old file; there is nothing new to store.
    if (!GameDirectory::writeFile(name, bytes)) return false;
    const std::string_view names[] = {name};
    if (saved_) saved_(names);
    return true;
}

bool SaveDirectory::writeFilePair(std::string_view firstName,
                                  std::span<const std::uint8_t> firstBytes,
                                  std::string_view secondName,
                                  std::span<const std::uint8_t> secondBytes) {
    // Both files go to the browser's storage in one store, after the pair is whole.
    if (!GameDirectory::writeFilePair(firstName, firstBytes, secondName, secondBytes)) return false;
    const std::string_view names[] = {firstName, secondName};
    if (saved_) saved_(names);
    return true;
}

}  // namespace zarkon

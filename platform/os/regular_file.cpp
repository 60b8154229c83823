#include "platform/os/regular_file.h"

#include "platform/os/plain_file_reader.h"

namespace zarkon {

std::string plain_file::tooLargeReason(std::size_t maxBytes) {
    return "is larger than the " + std::to_string(maxBytes) + " bytes a file of its kind can be";
}

FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                         FileTrust trust) noexcept {
    return readRegularFile(path, maxBytes, trust, -1);
}

FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes, FileTrust trust,
                         long playerUid) noexcept {
    try {
        return plain_file::read(path, maxBytes, trust, playerUid);
    } catch (...) {
        // Only memory can run out here; the reader still answers.
        FileRead result;
        result.outcome = FileRead::Outcome::unusable;
        try {
            result.reason = "could not be read: out of memory";
            result.path = path;
        } catch (...) {
        }
        return result;
    }
}

}  // namespace zarkon

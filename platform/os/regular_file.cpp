/*
 * The system-independent half of reading a file: readToLimit fills a buffer through the caller's
 * readSome, and readWhole turns its answer into an outcome. The limit is held against the bytes
 * that arrive, so expectedSize is only a hint. readRegularFile wraps it all and turns an exception
 * into an unusable result.
 */
#include "platform/os/regular_file.h"

#include "platform/os/plain_file_reader.h"

#include <algorithm>

namespace zarkon {

FileRead plain_file::refuse(FileRead& result, std::string reason) {
    result.outcome = FileRead::Outcome::unusable;
    result.reason = std::move(reason);
    result.bytes.clear();
    return result;
}

std::string plain_file::tooLargeReason(std::size_t maxBytes) {
    return "is larger than the " + std::to_string(maxBytes) + " bytes a file of its kind can be";
}

bool plain_file::readToLimit(std::vector<std::uint8_t>& bytes, std::size_t expectedSize,
                             std::size_t maxBytes, const ReadSome& readSome, std::string& reason) {
    // The extra byte lets the end be seen without growing: for 100 expected bytes the buffer holds
    // 101, and the second read has room for 1 and gets 0.
    bytes.resize(std::min(expectedSize, maxBytes) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes) break;
            // With a limit of 1000, a full buffer of 101 grows to 266, 596 and then 1001, the one
            // byte over that proves a file too large.
            bytes.resize(std::min(maxBytes + 1, filled * 2 + 64));
        }
        const std::ptrdiff_t got = readSome(bytes.data() + filled, bytes.size() - filled, reason);
        if (got < 0) return false;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > maxBytes) {
        reason = tooLargeReason(maxBytes);
        return false;
    }
    bytes.resize(filled);
    return true;
}

FileRead plain_file::readWhole(FileRead& result, std::size_t expectedSize, std::size_t maxBytes,
                               const ReadSome& readSome) {
    std::string reason;
    // A failed read can leave part of the file in result.bytes; refuse clears it.
    if (!readToLimit(result.bytes, expectedSize, maxBytes, readSome, reason))
        return refuse(result, std::move(reason));
    result.outcome = FileRead::Outcome::read;
    return result;
}

FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                         FileTrust trust) noexcept {
    try {
        return plain_file::read(path, maxBytes, trust);
    } catch (...) {
        // Only memory can run out here; the reader still answers.
        FileRead result;
        result.outcome = FileRead::Outcome::unusable;
        // These copies may run out of memory too; the outcome is already set, so the caller still
        // gets an unusable result, perhaps without its reason or path.
        try {
            result.reason = "could not be read: out of memory";
            result.path = path;
        } catch (...) {
        }
        return result;
    }
}

}  // namespace zarkon

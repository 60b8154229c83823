// The commit mark of a pair save, as start-up reads it: any bytes are either
// refused or a whole mark that names two plain files, and a mark taken is
// exactly the text that would be written for it.
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/game_files/game_directory.h"
#include "platform/game_files/pair_commit.h"

using namespace zarkon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = parsePairMark(text);
    if (!record) return 0;
    FUZZ_CHECK(record->pid > 0);
    FUZZ_CHECK(isPlainFileName(record->firstName) && isPlainFileName(record->secondName));
    FUZZ_CHECK(record->firstName != record->secondName);
    FUZZ_CHECK(pairMarkText(*record) == text);
    return 0;
}

// speed.dat as it may be found. Whatever it holds, the game speed that comes
// out lies within 0..200 ms, and saving it and reading it back gives it again.
// An empty input stands for a missing file; one larger than the game reads
// for a small file gives the default speed, as a missing one does.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_check.h"
#include "fuzz/memory_directory.h"
#include "session/saved_settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zarkon::fuzzing::silenceGameMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarkon;
    static auto* files = new fuzzing::MemoryDirectory;
    files->clear();
    if (size > 0) files->put(kSpeedFileName, std::span<const std::uint8_t>(data, size));

    const float delay = readSpeedFile(*files);
    FUZZ_CHECK(delay >= kFastestFrameDelay && delay <= kSlowestFrameDelay);
    if (size < 2 || size > kSmallFileLimit) {
        FUZZ_CHECK(delay == kDefaultFrameDelay);
    } else {
        const auto stored = static_cast<std::int16_t>(data[0] | (data[1] << 8));
        const float expected = stored < 0     ? kFastestFrameDelay
                               : stored > 200 ? kSlowestFrameDelay
                                              : stored;
        FUZZ_CHECK(delay == expected);
    }

    FUZZ_CHECK(writeSpeedFile(*files, delay));
    const auto written = files->readFile(kSpeedFileName, kSmallFileLimit);
    FUZZ_CHECK(written && written->size() == 2);
    FUZZ_CHECK(readSpeedFile(*files) == delay);
    return 0;
}

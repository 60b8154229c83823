// config.dat as it may be found: the input device is its first word, or the
// keyboard when there is no whole word; saving it and reading it back gives
// the same device. An empty input stands for a missing file; one larger than
// the game reads for a small file gives the keyboard, as a missing one does.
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
    if (size > 0) files->put(kConfigFileName, std::span<const std::uint8_t>(data, size));

    const std::int16_t device = readConfigFile(*files);
    if (size < 2 || size > kSmallFileLimit)
        FUZZ_CHECK(device == kKeyboardDevice);
    else
        FUZZ_CHECK(device == static_cast<std::int16_t>(data[0] | (data[1] << 8)));

    FUZZ_CHECK(writeConfigFile(*files, device));
    const auto written = files->readFile(kConfigFileName, kSmallFileLimit);
    FUZZ_CHECK(written && written->size() == 2);
    FUZZ_CHECK(readConfigFile(*files) == device);
    return 0;
}

// config.dat as it may be found: the input device is its first word, or the
// keyboard when there is no whole word; saving it and reading it back gives
// the same device. An empty input stands for a missing file; one larger than
// the game reads for a small file gives the keyboard, as a missing one does.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_check.h"
#include "fuzz/services_rig.h"
#include "screens/configuration_screen.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zarkon::fuzzing::silenceGameMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarkon;
    static auto* rig = new fuzzing::ServicesRig;
    rig->files.clear();
    if (size > 0) rig->files.put(kConfigFileName, std::span<const std::uint8_t>(data, size));
    rig->program = ProgramState{};
    rig->program.inputDevice = -7;

    readConfigFile(rig->services);
    const std::int16_t device = rig->program.inputDevice;
    if (size < 2 || size > kSmallFileLimit)
        FUZZ_CHECK(device == kKeyboardDevice);
    else
        FUZZ_CHECK(device == static_cast<std::int16_t>(data[0] | (data[1] << 8)));

    FUZZ_CHECK(writeConfigFile(rig->services));
    const auto written = rig->files.readFile(kConfigFileName, kSmallFileLimit);
    FUZZ_CHECK(written && written->size() == 2);
    rig->program.inputDevice = -7;
    readConfigFile(rig->services);
    FUZZ_CHECK(rig->program.inputDevice == device);
    return 0;
}

// config.dat as it may be found: the input device is its first word, or the
// keyboard when there is no whole word; saving it and reading it back gives
// the same device. An empty input stands for a missing file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_check.h"
#include "fuzz/memory_directory.h"
#include "screens/configuration_screen.h"
#include "tests/support/machine_rig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zarkon::fuzzing::silenceGameMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarkon;
    static auto* rig = new testing::MachineRig<fuzzing::MemoryDirectory>;
    rig->files.clear();
    if (size > 0) rig->files.put(kConfigFileName, std::span<const std::uint8_t>(data, size));
    rig->machine.program = ProgramState{};
    rig->machine.program.inputDevice = -7;

    readConfigFile(rig->machine);
    const std::int16_t device = rig->machine.program.inputDevice;
    if (size < 2)
        FUZZ_CHECK(device == kKeyboardDevice);
    else
        FUZZ_CHECK(device == static_cast<std::int16_t>(data[0] | (data[1] << 8)));

    FUZZ_CHECK(writeConfigFile(rig->machine));
    const auto written = rig->files.readFile(kConfigFileName, kSmallFileLimit);
    FUZZ_CHECK(written && written->size() == 2);
    rig->machine.program.inputDevice = -7;
    readConfigFile(rig->machine);
    FUZZ_CHECK(rig->machine.program.inputDevice == device);
    return 0;
}

// speed.dat as it may be found. Whatever it holds, the game speed that comes
// out lies within 0..200 ms, and saving it and reading it back gives it again.
// An empty input stands for a missing file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/main_menu.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_directory.h"
#include "tests/support/machine_rig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zarkon::fuzzing::silenceGameMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarkon;
    static auto* rig = new testing::MachineRig<fuzzing::MemoryDirectory>;
    rig->files.clear();
    if (size > 0) rig->files.put(kSpeedFileName, std::span<const std::uint8_t>(data, size));
    rig->machine.program = ProgramState{};
    rig->machine.program.frameDelay = -1.0f;

    readSpeedFile(rig->machine);
    const float delay = rig->machine.program.frameDelay;
    FUZZ_CHECK(delay >= kFastestFrameDelay && delay <= kSlowestFrameDelay);
    if (size < 2) {
        FUZZ_CHECK(delay == kDefaultFrameDelay);
    } else {
        const auto stored = static_cast<std::int16_t>(data[0] | (data[1] << 8));
        const float expected = stored < 0     ? kFastestFrameDelay
                               : stored > 200 ? kSlowestFrameDelay
                                              : stored;
        FUZZ_CHECK(delay == expected);
    }

    FUZZ_CHECK(writeSpeedFile(rig->machine));
    const auto written = rig->files.readFile(kSpeedFileName, kSmallFileLimit);
    FUZZ_CHECK(written && written->size() == 2);
    rig->machine.program.frameDelay = -1.0f;
    readSpeedFile(rig->machine);
    FUZZ_CHECK(rig->machine.program.frameDelay == delay);
    return 0;
}

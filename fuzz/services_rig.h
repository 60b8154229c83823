// A whole set of Services on a test PC whose game directory lives in
// memory, for the readers of the game's settings files. A target builds one
// for the whole run and resets what it uses before each input.
#pragma once

#include "fuzz/memory_directory.h"
#include "session/machine.h"
#include "tests/support/test_host.h"

namespace zarkon::fuzzing {

struct ServicesRig {
    testing::TestHost host;
    MemoryDirectory files;
    Pc pc{host, files};
    Machine machine{pc};
    ProgramState& program = machine.program;
    Services& services = machine.services;
};

}  // namespace zarkon::fuzzing

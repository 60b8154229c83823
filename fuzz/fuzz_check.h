// What a fuzz target does when the reader under test breaks a promise: say
// which one on standard error and abort, so that libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace zarkon::fuzzing {

[[noreturn]] inline void broken(const char* promise, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, promise);
    std::abort();
}

// The game says on std::cerr what it made of a bad file, once for nearly
// every input here; those lines would drown the fuzzer's own log. Reports
// of broken promises and of the sanitizers still reach standard error.
inline void silenceGameMessages() { std::cerr.rdbuf(nullptr); }

}  // namespace zarkon::fuzzing

#define FUZZ_CHECK(condition) \
    ((condition) ? void(0) : ::zarkon::fuzzing::broken(#condition, __FILE__, __LINE__))

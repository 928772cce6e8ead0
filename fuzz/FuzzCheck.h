// A property a fuzz target holds the code to: when it fails, the target stops
// as a crash, which libFuzzer keeps as an input that shows the fault.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace kv350::fuzz {

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::abort();
}

}  // namespace kv350::fuzz

#define FUZZ_CHECK(condition) \
    ((condition) ? void(0) : ::kv350::fuzz::fail(#condition, __FILE__, __LINE__))

#pragma once

// A broken invariant ends the run: the message says which one, and abort()
// makes libFuzzer keep the input that broke it.

#include <cstdio>
#include <cstdlib>

#define FUZZ_REQUIRE(condition) \
    ((condition) ? static_cast<void>(0) : ::scan::fuzz::invariant_broken(#condition, __FILE__, __LINE__))

namespace scan::fuzz {

[[noreturn]] inline void invariant_broken(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "==fuzz== invariant broken: %s at %s:%d\n", condition, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace scan::fuzz

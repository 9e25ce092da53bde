#pragma once

// The checks of the C++ tests and the fuzzers.
//
// check(): a failed check is counted and the first ones are printed; the
// test's exit status comes from the count (finish()).
// SCAN_REQUIRE(): a broken invariant ends the run at once, saying which one;
// abort() makes libFuzzer keep the input that broke it, and a test stops
// before it reads what the invariant guards.

#include <cstdio>
#include <cstdlib>
#include <string>

#define SCAN_REQUIRE(condition) \
    ((condition) ? static_cast<void>(0) : ::scan::test::invariant_broken(#condition, __FILE__, __LINE__))

namespace scan::test {

[[noreturn]] inline void invariant_broken(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "==fuzz== invariant broken: %s at %s:%d\n", condition, file, line);
    std::fflush(stderr);
    std::abort();
}

inline int failures = 0;

inline void check(bool ok, const std::string& what) {
    if (ok) return;
    if (++failures <= 20) std::printf("FAILED: %s\n", what.c_str());
}

// The exit status: 0 and the message when every check passed.
inline int finish(const char* passed) {
    if (failures) {
        std::printf("%d failures\n", failures);
        return 1;
    }
    std::printf("%s\n", passed);
    return 0;
}

// The exit status of a test whose published data is missing: failed, since
// the project's data/ folder comes with every checkout and the sdist, or
// skipped (77, which CTest counts as skipped) where SCAN_REQUIRE_DATA=0 allows it.
inline int data_missing(const std::string& what) {
    const char* required = std::getenv("SCAN_REQUIRE_DATA");
    if (!required || std::string(required) != "0") {
        std::printf(
            "FAILED: %s (the tests need the project's data/ folder, which a checkout and the sdist hold; "
            "SCAN_REQUIRE_DATA=0 skips them instead)\n",
            what.c_str());
        return 1;
    }
    std::printf("%s; skipped (SCAN_REQUIRE_DATA=0)\n", what.c_str());
    return 77;
}

}  // namespace scan::test

#pragma once

// The assertion of the C++ tests: a failed check is counted and the first
// ones are printed; the test's exit status comes from the count.

#include <cstdio>
#include <string>

namespace test {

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

// The exit status CTest counts as skipped.
inline constexpr int kSkipped = 77;

}  // namespace test

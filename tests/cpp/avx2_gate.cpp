// Linked into the tests built for AVX2 (the *_avx2 twins of CMakeLists.txt)
// and built for the baseline itself: before anything of theirs runs, a
// processor without AVX2 skips the test (exit code 77).

#include <cstdio>
#include <cstdlib>

#include "common/processor.hpp"

namespace {

struct Avx2Gate {
    Avx2Gate() {
        if (scan::processor_features().avx2) return;
        std::printf("skipped: this processor runs no AVX2\n");
        std::exit(77);
    }
};

const Avx2Gate gate;

}  // namespace

#pragma once

// What the processor this runs on can run, beyond what the build targets:
// asked of the processor once, at the first call.

namespace scan {

struct ProcessorFeatures {
    // AVX2 and BMI2, with the YMM registers saved by the operating system.
    bool avx2 = false;
};

const ProcessorFeatures& processor_features();

}  // namespace scan

/*
 * Decides once per process whether AVX2 code may run, asking CPUID and then XCR0. Each test that
 * fails returns with the flag still false, and their order matters, since a later query relies on
 * what an earlier one established. Targets other than x86-64 report no features.
 */
#include "common/processor.hpp"

#if defined(__x86_64__) || defined(_M_X64)
#if defined(_MSC_VER) && !defined(__clang__)
#include <immintrin.h>
#include <intrin.h>
#else
#include <cpuid.h>
#endif
#endif

namespace scan {
namespace {

#if defined(__x86_64__) || defined(_M_X64)

struct CpuidRegisters {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
};

CpuidRegisters cpuid(unsigned leaf, unsigned subleaf) {
    CpuidRegisters r;
#if defined(_MSC_VER) && !defined(__clang__)
    int out[4];
    __cpuidex(out, static_cast<int>(leaf), static_cast<int>(subleaf));
    r = {static_cast<unsigned>(out[0]), static_cast<unsigned>(out[1]), static_cast<unsigned>(out[2]),
         static_cast<unsigned>(out[3])};
#else
    __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
#endif
    return r;
}

// The state components the operating system saves on a context switch.
unsigned long long enabled_state() {
#if defined(_MSC_VER) && !defined(__clang__)
    return _xgetbv(0);
#else
    unsigned eax = 0, edx = 0;
    __asm__("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
    return static_cast<unsigned long long>(edx) << 32 | eax;
#endif
}

ProcessorFeatures ask_processor() {
    ProcessorFeatures features;
    // Leaf 0 returns the highest basic leaf in eax; leaf 7, read below, means nothing on a
    // processor that stops earlier.
    if (cpuid(0, 0).eax < 7) return features;
    constexpr unsigned kOsxsave = 1u << 27, kAvx = 1u << 28;  // leaf 1, ecx
    const CpuidRegisters basic = cpuid(1, 0);
    if ((basic.ecx & (kOsxsave | kAvx)) != (kOsxsave | kAvx)) return features;
    constexpr unsigned long long kSseAndYmmState = 0x6;  // XCR0 bits 1 and 2
    // xgetbv faults unless OSXSAVE is set, hence the test above. Both bits are needed: 0x3 masks
    // to 0x2 and is refused.
    if ((enabled_state() & kSseAndYmmState) != kSseAndYmmState) return features;
    constexpr unsigned kAvx2 = 1u << 5, kBmi2 = 1u << 8;  // leaf 7, ebx
    const CpuidRegisters extended = cpuid(7, 0);
    features.avx2 = (extended.ebx & (kAvx2 | kBmi2)) == (kAvx2 | kBmi2);
    return features;
}

#else

ProcessorFeatures ask_processor() { return {}; }

#endif

}  // namespace

const ProcessorFeatures& processor_features() {
    // Threads that race to the first call wait for one initialization.
    static const ProcessorFeatures features = ask_processor();
    return features;
}

}  // namespace scan

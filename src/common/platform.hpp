#pragma once

// Compiler and instruction-set specifics, in one place.
//
// SCAN_SIMD_SSE2 or SCAN_SIMD_NEON names the vector instructions that the
// block kernels use; with neither (or with SCAN_FORCE_SCALAR defined, as the
// build option of that name does) they run on the portable block.

#if !defined(SCAN_FORCE_SCALAR)
#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define SCAN_SIMD_SSE2 1
#elif defined(__aarch64__) || defined(_M_ARM64)
#define SCAN_SIMD_NEON 1
#endif
#endif

#if defined(_MSC_VER) && !defined(__clang__)
#define SCAN_NOINLINE __declspec(noinline)
#define SCAN_ALWAYS_INLINE __forceinline
#else
#define SCAN_NOINLINE __attribute__((noinline))
#define SCAN_ALWAYS_INLINE inline __attribute__((always_inline))
#endif

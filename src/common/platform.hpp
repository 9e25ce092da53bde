#pragma once

// The one place for what differs between compilers and targets. Everything the
// standard offers is used from the standard instead: <bit> for bit counts and
// byte order, [[likely]]/[[unlikely]] for branch weights, alignas for alignment.
//
//   SCAN_ALWAYS_INLINE  a small hot function that must be inlined
//   SCAN_NOINLINE       keep a function out of line (a failure path)
//   SCAN_EXPORT         a symbol that the shared library exports
//   SCAN_UNROLL(n)      unroll the loop that follows n times (at -O2 a short loop
//                       of block loads is not unrolled on its own)
//
// SIMD instruction sets are selected by the target macros the compilers define
// themselves: SCAN_HAVE_SSE2 on x86-64 (always) and on 32-bit x86 with SSE2;
// SCAN_HAVE_NEON on AArch64. The block kernels use them (text/simd/block.hpp);
// neither is defined when SCAN_FORCE_SCALAR is, as the build option of that
// name does, and the kernels then run on the portable block.

#if defined(_MSC_VER) && !defined(__clang__)
#define SCAN_ALWAYS_INLINE __forceinline
#define SCAN_NOINLINE __declspec(noinline)
#elif defined(__GNUC__) || defined(__clang__)
#define SCAN_ALWAYS_INLINE inline __attribute__((always_inline))
#define SCAN_NOINLINE __attribute__((noinline))
#else
#define SCAN_ALWAYS_INLINE inline
#define SCAN_NOINLINE
#endif

#define SCAN_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define SCAN_UNROLL(n) SCAN_PRAGMA(unroll n)
#elif defined(__GNUC__)
#define SCAN_UNROLL(n) SCAN_PRAGMA(GCC unroll n)
#else
#define SCAN_UNROLL(n)
#endif

#if defined(_WIN32) || defined(__CYGWIN__)
#define SCAN_EXPORT __declspec(dllexport)
#elif defined(__GNUC__) || defined(__clang__)
#define SCAN_EXPORT __attribute__((visibility("default")))
#else
#define SCAN_EXPORT
#endif

#if !defined(SCAN_FORCE_SCALAR)
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define SCAN_HAVE_SSE2 1
#endif
#if defined(__aarch64__) || defined(_M_ARM64)
#define SCAN_HAVE_NEON 1
#endif
#endif

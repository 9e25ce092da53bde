#pragma once

// The block that every kernel is written over, once: load, store, lane
// compares and range tests, masks, widening and narrowing. The native block
// is SSE2 or NEON where the target has it and the portable block elsewhere
// (or when SCAN_FORCE_SCALAR is defined); the portable block is always
// built, so the tests can run every kernel on both. Within the file of the
// AVX2 implementation alone (SCAN_AVX2_OBJECT), the native block is AVX2's,
// so that whatever that file builds on the native block is built on it.

#include "common/platform.hpp"
#include "text/simd/scalar_block.hpp"

#if defined(SCAN_AVX2_OBJECT)
#include "text/simd/avx2_block.hpp"
#elif defined(SCAN_HAVE_SSE2)
#include "text/simd/sse2_block.hpp"
#elif defined(SCAN_HAVE_NEON)
#include "text/simd/neon_block.hpp"
#endif

namespace scan::text::simd {

#if defined(SCAN_AVX2_OBJECT)
using NativeBlock = Avx2Block;
#elif defined(SCAN_HAVE_SSE2)
using NativeBlock = Sse2Block;
#elif defined(SCAN_HAVE_NEON)
using NativeBlock = NeonBlock;
#else
using NativeBlock = ScalarBlock;
#endif

}  // namespace scan::text::simd

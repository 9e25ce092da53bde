#pragma once

// The 16-byte block that every kernel is written over, once: load, store,
// lane compares and range tests, masks, widening and narrowing. The native
// block is SSE2 or NEON where the target has it and the portable block
// elsewhere (or when SCAN_FORCE_SCALAR is defined); the portable block is
// always built, so the tests can run every kernel on both.

#include "common/platform.hpp"
#include "text/simd/scalar_block.hpp"

#if defined(SCAN_HAVE_SSE2)
#include "text/simd/sse2_block.hpp"
#elif defined(SCAN_HAVE_NEON)
#include "text/simd/neon_block.hpp"
#endif

namespace scan::text::simd {

#if defined(SCAN_HAVE_SSE2)
using NativeBlock = Sse2Block;
#elif defined(SCAN_HAVE_NEON)
using NativeBlock = NeonBlock;
#else
using NativeBlock = ScalarBlock;
#endif

}  // namespace scan::text::simd

// The text operations on the avx2 block.

// Whatever this file builds on the native block is built on AVX2's.
#define SCAN_AVX2_OBJECT 1

#include "text/simd/avx2_block.hpp"

#include "text/implementations/operations.hpp"

namespace scan::text::implementations {

extern const Implementation kAvx2;
constinit const Implementation kAvx2 = implementation_on<simd::Avx2Block>();

}  // namespace scan::text::implementations

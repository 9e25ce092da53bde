// The text operations on the sse2 block.

#include "text/simd/sse2_block.hpp"

#include "text/implementations/operations.hpp"

namespace scan::text::implementations {

extern const Implementation kSse2;
constinit const Implementation kSse2 = implementation_on<simd::Sse2Block>();

}  // namespace scan::text::implementations

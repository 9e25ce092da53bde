// The text operations on the neon block.

#include "text/simd/neon_block.hpp"

#include "text/implementations/operations.hpp"

namespace scan::text::implementations {

extern const Implementation kNeon;
constinit const Implementation kNeon = implementation_on<simd::NeonBlock>();

}  // namespace scan::text::implementations

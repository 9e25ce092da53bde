// The text operations on the scalar block.

#include "text/simd/scalar_block.hpp"

#include "text/implementations/operations.hpp"

namespace scan::text::implementations {

extern const Implementation kScalar;
constinit const Implementation kScalar = implementation_on<simd::ScalarBlock>();

}  // namespace scan::text::implementations

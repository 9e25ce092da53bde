// The text operations on the sse2 block.
// Built wherever the target has the block (common/platform.hpp), as the
// table of implementations expects, whatever the build was told of the
// processor.

#include "common/platform.hpp"

#if defined(SCAN_HAVE_SSE2)

#include "text/simd/sse2_block.hpp"

#include "text/implementations/operations.hpp"

namespace scan::text::implementations {

extern const Implementation kSse2;
constinit const Implementation kSse2 = implementation_on<simd::Sse2Block>();

}  // namespace scan::text::implementations

#endif  // SCAN_HAVE_SSE2

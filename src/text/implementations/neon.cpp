// The text operations on the neon block.
// Built wherever the target has the block (common/platform.hpp), as the
// table of implementations expects, whatever the build was told of the
// processor.

#include "common/platform.hpp"

#if defined(SCAN_HAVE_NEON)

#include "text/simd/neon_block.hpp"

#include "text/implementations/operations.hpp"

namespace scan::text::implementations {

extern const Implementation kNeon;
constinit const Implementation kNeon = implementation_on<simd::NeonBlock>();

}  // namespace scan::text::implementations

#endif  // SCAN_HAVE_NEON

#pragma once

// The result of a rewrite that has nothing to change: the text itself,
// copied whole into a sink of rewrite.hpp.

#include <cstdint>
#include <span>

#include "common/code_unit.hpp"
#include "common/platform.hpp"
#include "common/result.hpp"
#include "text/rewrite.hpp"
#include "text/unit_kernels.hpp"

namespace scan::text {

// Copies text, whose code points lie in the range of top (common/code_unit.hpp),
// into sink in the form of top.
template <CodeUnit Unit, class Sink>
SCAN_ALWAYS_INLINE RewriteEnd copy_unchanged(std::span<const Unit> text, std::uint32_t top, Sink& sink,
                                             Status& status) {
    if (!sink.start(text.size(), top)) {
        status = Error::python_raised();
        return RewriteEnd::failed;
    }
    if (top <= 0xFF)
        copy_units(text.data(), text.size(), sink.template units<std::uint8_t>());
    else if (top <= 0xFFFF)
        copy_units(text.data(), text.size(), sink.template units<std::uint16_t>());
    else
        copy_units(text.data(), text.size(), sink.template units<std::uint32_t>());
    if (!sink.finish(text.size())) {
        status = Error::python_raised();
        return RewriteEnd::failed;
    }
    return RewriteEnd::written;
}

}  // namespace scan::text

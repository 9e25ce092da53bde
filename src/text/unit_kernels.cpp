/*
 * Compiles the block-wise templates of text/kernels with NativeBlock as their block type. The
 * searches and surrogate tests are plain overloads, one per unit width, while the range, name-run
 * and copy functions are templates instantiated explicitly below their definitions. Two byte
 * overloads bypass the kernels: the search goes to memchr and the surrogate test is a constant.
 */
#include "text/unit_kernels.hpp"

#include <cstring>

#include "text/kernels/convert_units.hpp"
#include "text/kernels/find_unit.hpp"
#include "text/kernels/name_run.hpp"
#include "text/kernels/range_top.hpp"
#include "text/kernels/surrogates.hpp"
#include "text/simd/block.hpp"

namespace scan::text {

using simd::NativeBlock;

std::size_t find_unit(std::span<const std::uint8_t> text, std::size_t from, std::uint8_t unit) {
    // Also covers an empty text; past this point the unsigned size() - from cannot wrap round to a
    // huge length.
    if (from >= text.size()) return kNotFound;
    const void* found = std::memchr(text.data() + from, unit, text.size() - from);
    // Measured from the start of the text, not from the search start: a hit 2 bytes past from = 4
    // gives 6.
    return found ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - text.data()) : kNotFound;
}
std::size_t find_unit(std::span<const std::uint16_t> text, std::size_t from, std::uint16_t unit) {
    return kernels::find_unit<NativeBlock>(text, from, unit);
}
std::size_t find_unit(std::span<const std::uint32_t> text, std::size_t from, std::uint32_t unit) {
    return kernels::find_unit<NativeBlock>(text, from, unit);
}

// A byte holds at most 0xFF, below the first surrogate 0xD800, so the text need not be read.
bool has_surrogate(std::span<const std::uint8_t>) { return false; }
bool has_surrogate(std::span<const std::uint16_t> text) { return kernels::has_surrogate<NativeBlock>(text); }
bool has_surrogate(std::span<const std::uint32_t> text) { return kernels::has_surrogate<NativeBlock>(text); }

template <CodeUnit Unit>
std::uint32_t range_top_of(std::span<const Unit> text, std::uint32_t limit) {
    return kernels::range_top_of<NativeBlock>(text, limit);
}

template <CodeUnit Unit>
std::size_t end_of_name_run(std::span<const Unit> text, std::size_t pos) {
    return kernels::end_of_name_run<NativeBlock>(text, pos);
}

// Nothing here calls these two templates, so only explicit instantiation makes this file emit
// their code.
#define SCAN_INSTANTIATE(Unit)                                                 \
    template std::uint32_t range_top_of(std::span<const Unit>, std::uint32_t); \
    template std::size_t end_of_name_run(std::span<const Unit>, std::size_t);
SCAN_FOR_EACH_CODE_UNIT(SCAN_INSTANTIATE)
#undef SCAN_INSTANTIATE

template <CodeUnit From, CodeUnit To>
void copy_units(const From* from, std::size_t count, To* to) {
    kernels::copy_units<NativeBlock>(from, count, to);
}

#define SCAN_COPY_UNITS(From, To) template void copy_units(const From*, std::size_t, To*);
// All nine ordered pairs of the three widths, equal ones included; a further unit type would need
// a line in each direction.
SCAN_COPY_UNITS(std::uint8_t, std::uint8_t)
SCAN_COPY_UNITS(std::uint8_t, std::uint16_t)
SCAN_COPY_UNITS(std::uint8_t, std::uint32_t)
SCAN_COPY_UNITS(std::uint16_t, std::uint8_t)
SCAN_COPY_UNITS(std::uint16_t, std::uint16_t)
SCAN_COPY_UNITS(std::uint16_t, std::uint32_t)
SCAN_COPY_UNITS(std::uint32_t, std::uint8_t)
SCAN_COPY_UNITS(std::uint32_t, std::uint16_t)
SCAN_COPY_UNITS(std::uint32_t, std::uint32_t)
#undef SCAN_COPY_UNITS

}  // namespace scan::text

#pragma once

// The result of a rewrite (emojize.hpp) as the module
// makes it: the rewrite tells the range of the result's code points, which
// chooses the result's form, and writes it into a block of exactly its
// length in that form. That range must be the one of what it wrote.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "support/check.hpp"
#include "text/code_unit.hpp"
#include "text/code_units.hpp"

namespace scan::test {

template <class Out, class Rewrite>
std::u32string written_in(const Rewrite& rewrite) {
    std::size_t length = rewrite.result_length();
    std::unique_ptr<Out[]> out(new Out[length]);
    rewrite.write(out.get());
    return std::u32string(out.get(), out.get() + length);
}

template <class Rewrite, class Unit>
std::u32string rewritten(const Rewrite& rewrite, std::span<const Unit> text) {
    if (!rewrite.found_any()) return std::u32string(text.begin(), text.end());
    const std::uint32_t top = rewrite.result_range_top(text::range_top_of(text, 0x10FFFF));
    std::u32string result = top <= 0xFF     ? written_in<std::uint8_t>(rewrite)
                            : top <= 0xFFFF ? written_in<std::uint16_t>(rewrite)
                                            : written_in<std::uint32_t>(rewrite);
    char32_t largest = result.empty() ? 0 : *std::max_element(result.begin(), result.end());
    SCAN_REQUIRE(top == text::range_top(largest));
    if (top <= 0xFFFF) SCAN_REQUIRE(written_in<std::uint32_t>(rewrite) == result);
    return result;
}

}  // namespace scan::test

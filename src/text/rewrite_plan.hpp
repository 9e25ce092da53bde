#pragma once

// A rewrite of a fixed-width text (code_units.hpp), planned before any output
// exists: stretches of the text, left to right and not overlapping, each to
// be replaced by code points that the plan keeps. From the plan follow the
// result's length and the range of its code points, which fix the form of the
// result str before one pass writes it, every untouched stretch in one block.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/result.hpp"
#include "text/code_units.hpp"

namespace scan::text {

struct Replacement {
    std::size_t start;           // the first unit replaced
    std::size_t end;             // the unit after the last one replaced
    std::size_t inserted_start;  // the code points put in its place, in RewritePlan::inserted
    std::size_t inserted_end;
};

// The top of the range that holds cp, of the four in which the interpreter
// chooses a str's form: 0x7F (ASCII), 0xFF, 0xFFFF or 0x10FFFF.
constexpr std::uint32_t range_top(std::uint32_t cp) {
    return cp < 0x80 ? 0x7F : cp < 0x100 ? 0xFF : cp < 0x10000 ? 0xFFFF : 0x10FFFF;
}

struct RewritePlan {
    std::vector<Replacement> replacements;
    std::vector<char32_t> inserted;
    std::uint32_t largest_inserted = 0;

    bool empty() const { return replacements.empty(); }

    // Replaces text[start, end) with the code points that append adds to the
    // vector it is given; start is no smaller than the previous end.
    template <class Append>
    void replace(std::size_t start, std::size_t end, Append append) {
        if (start > end || (!replacements.empty() && start < replacements.back().end))
            internal_failure("replacements out of order");
        std::size_t first = inserted.size();
        append(inserted);
        for (std::size_t i = first; i < inserted.size(); ++i)
            largest_inserted = std::max<std::uint32_t>(largest_inserted, inserted[i]);
        replacements.push_back({start, end, first, inserted.size()});
    }

    std::size_t result_length(std::size_t text_length) const {
        std::size_t length = text_length;
        for (const Replacement& r : replacements) length = length - (r.end - r.start) + (r.inserted_end - r.inserted_start);
        return length;
    }
};

// The range top (see range_top) of the result of plan over text, whose own
// code points are all at most text_top, itself a range top. The copied
// stretches are read only when the inserted code points lie in a lower range,
// and then only until one reaches text_top.
template <CodeUnit Unit>
std::uint32_t rewritten_range_top(std::span<const Unit> text, const RewritePlan& plan, std::uint32_t text_top) {
    std::uint32_t top = range_top(plan.largest_inserted);
    if (top >= text_top) return top;
    std::size_t copied_from = 0;
    auto look_at = [&](std::size_t end) {
        top = std::max(top, range_top(largest_code_point(text.subspan(copied_from, end - copied_from), text_top)));
    };
    for (const Replacement& r : plan.replacements) {
        look_at(r.start);
        if (top >= text_top) return text_top;
        copied_from = r.end;
    }
    look_at(text.size());
    return top;
}

// Writes the result of plan over text to out, which has room for
// plan.result_length(text.size()) units wide enough for every code point of it.
template <CodeUnit In, CodeUnit Out>
void write_rewritten(std::span<const In> text, const RewritePlan& plan, Out* out) {
    std::size_t copied_from = 0;
    for (const Replacement& r : plan.replacements) {
        copy_units(text.data() + copied_from, r.start - copied_from, out);
        out += r.start - copied_from;
        for (std::size_t i = r.inserted_start; i < r.inserted_end; ++i) *out++ = static_cast<Out>(plan.inserted[i]);
        copied_from = r.end;
    }
    copy_units(text.data() + copied_from, text.size() - copied_from, out);
}

}  // namespace scan::text

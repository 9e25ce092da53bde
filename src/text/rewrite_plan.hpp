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

// A plan holds nine bytes per replacement and its inserted code points, so
// that even a text of nothing but short names plans in a few bytes a name.
// A stretch too long for 32 bits is split into steps that insert nothing.
class RewritePlan {
public:
    // One step: copy `gap` units, drop `replaced` units, insert `inserted`
    // code points (the next ones of inserted_).
    struct Step {
        std::uint32_t gap;
        std::uint32_t replaced;
    };

    bool empty() const { return steps_.empty(); }
    std::uint32_t largest_inserted() const { return largest_inserted_; }

    // Replaces text[start, end) with the code points that append adds to the
    // vector it is given; start is no smaller than the previous end.
    template <class Append>
    void replace(std::size_t start, std::size_t end, Append append) {
        if (start > end || start < planned_to_) internal_failure("replacements out of order");
        std::size_t gap = start - planned_to_;
        std::size_t replaced = end - start;
        for (; gap > kStepLimit; gap -= kStepLimit) add_step(kStepLimit, 0, 0);
        for (; replaced > kStepLimit; replaced -= kStepLimit) {
            add_step(static_cast<std::uint32_t>(gap), kStepLimit, 0);
            gap = 0;
        }
        std::size_t first = inserted_.size();
        append(inserted_);
        for (std::size_t i = first; i < inserted_.size(); ++i)
            largest_inserted_ = std::max<std::uint32_t>(largest_inserted_, inserted_[i]);
        std::size_t count = inserted_.size() - first;
        if (count > 0xFF) internal_failure("more code points inserted at once than a step holds");
        add_step(static_cast<std::uint32_t>(gap), static_cast<std::uint32_t>(replaced),
                 static_cast<std::uint8_t>(count));
        planned_to_ = end;
        removed_ += end - start;
    }

    std::size_t result_length(std::size_t text_length) const { return text_length - removed_ + inserted_.size(); }

    // Calls copy(from, count) for each stretch of the text that is kept and
    // insert(code points) for each replacement, in the order of the result.
    template <class Copy, class Insert>
    void walk(std::size_t text_length, Copy copy, Insert insert) const {
        std::size_t at = 0;
        const char32_t* inserted = inserted_.data();
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            copy(at, steps_[i].gap);
            at += steps_[i].gap + steps_[i].replaced;
            insert(std::span<const char32_t>(inserted, inserted_counts_[i]));
            inserted += inserted_counts_[i];
        }
        copy(at, text_length - at);
    }

private:
    static constexpr std::uint32_t kStepLimit = 0xFFFFFFFFu;

    void add_step(std::uint32_t gap, std::uint32_t replaced, std::uint8_t inserted) {
        steps_.push_back({gap, replaced});
        inserted_counts_.push_back(inserted);
    }

    std::vector<Step> steps_;
    std::vector<std::uint8_t> inserted_counts_;
    std::vector<char32_t> inserted_;
    std::uint32_t largest_inserted_ = 0;
    std::size_t planned_to_ = 0;  // the end of the last replacement
    std::size_t removed_ = 0;
};

// The range top (see range_top) of the result of plan over text, whose own
// code points are all at most text_top, itself a range top. The copied
// stretches are read only when the inserted code points lie in a lower range,
// and then only until one reaches text_top.
template <CodeUnit Unit>
std::uint32_t rewritten_range_top(std::span<const Unit> text, const RewritePlan& plan, std::uint32_t text_top) {
    std::uint32_t top = range_top(plan.largest_inserted());
    if (top >= text_top) return top;
    plan.walk(
        text.size(),
        [&](std::size_t from, std::size_t count) {
            if (top < text_top) top = std::max(top, range_top_of(text.subspan(from, count), text_top));
        },
        [](std::span<const char32_t>) {});
    return top;
}

// Writes the result of plan over text to out, which has room for
// plan.result_length(text.size()) units wide enough for every code point of it.
template <CodeUnit In, CodeUnit Out>
void write_rewritten(std::span<const In> text, const RewritePlan& plan, Out* out) {
    plan.walk(
        text.size(),
        [&](std::size_t from, std::size_t count) {
            copy_units(text.data() + from, count, out);
            out += count;
        },
        [&](std::span<const char32_t> code_points) {
            for (char32_t cp : code_points) *out++ = static_cast<Out>(cp);
        });
}

}  // namespace scan::text

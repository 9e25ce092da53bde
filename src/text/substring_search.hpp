#pragma once

// Exact search for one needle in one text of code units, asked again and
// again with start positions that do not decrease, as emojize asks for its
// delimiters. It is the Knuth-Morris-Pratt automaton, kept from one search to
// the next: each unit of the text is read once and a mismatch falls back along
// the needle's borders, so all the searches over one text cost at most twice
// text + needle steps, however often a long needle overlaps itself (a search
// that compared the needle afresh at each position would cost text times
// needle there). While nothing of the needle is matched, it skips ahead to the
// needle's first unit with find_unit.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "text/unit_kernels.hpp"

namespace scan::text {

template <CodeUnit Unit>
class SubstringSearch {
public:
    // Both must outlive the search; needle is not empty.
    SubstringSearch(std::span<const Unit> text, std::span<const Unit> needle) : text_(text), needle_(needle) {}

    // The first position at or after from where the needle occurs, or
    // kNotFound. Linear over calls whose from never decreases; a smaller from
    // reads the text again from there.
    std::size_t find(std::size_t from);

private:
    void make_borders();

    std::span<const Unit> text_;
    std::span<const Unit> needle_;
    // borders_[k]: the length of the longest proper prefix of the needle's
    // first k units that is also their suffix; made on the first search.
    std::vector<std::size_t> borders_;
    std::size_t from_ = 0;     // from of the previous search
    std::size_t read_ = 0;     // the text is read up to here
    std::size_t matched_ = 0;  // the longest prefix of the needle that ends at read_ and starts at or after from_
};

extern template class SubstringSearch<std::uint8_t>;
extern template class SubstringSearch<std::uint16_t>;
extern template class SubstringSearch<std::uint32_t>;

}  // namespace scan::text

/*
 * Finds a needle by reading the text forward and, on a mismatch, falling back through a table of
 * borders to a shorter matched prefix. find keeps its place between calls and builds the table
 * when first needed.
 */
#include "text/substring_search.hpp"

namespace scan::text {

template <CodeUnit Unit>
void SubstringSearch<Unit>::make_borders() {
    const std::size_t m = needle_.size();
    borders_.assign(m + 1, 0);
    std::size_t k = 0;
    // For the needle abab the finished table is 0, 0, 0, 1, 2.
    for (std::size_t i = 1; i < m; ++i) {
        while (k > 0 && needle_[i] != needle_[k]) k = borders_[k];
        if (needle_[i] == needle_[k]) ++k;
        borders_[i + 1] = k;
    }
}

template <CodeUnit Unit>
std::size_t SubstringSearch<Unit>::find(std::size_t from) {
    const std::size_t m = needle_.size();
    if (m == 1) return find_unit(text_, from, needle_[0]);
    const std::size_t n = text_.size();
    if (from >= n) return kNotFound;
    if (borders_.empty()) make_borders();

    // The kept match serves only a from between the previous one and read_; otherwise matching
    // starts afresh.
    if (from < from_ || from > read_) {
        read_ = from;
        matched_ = 0;
    } else {
        // Of the prefixes that end at read_, the longest that starts at or after from.
        while (read_ - matched_ < from) matched_ = borders_[matched_];
    }
    from_ = from;

    for (;;) {
        // Tested before any unit is read, since a match may end at n and needle_[m] does not
        // exist.
        if (matched_ == m) return read_ - m;
        if (n - read_ < m - matched_) return kNotFound;  // too little text left to complete it
        if (matched_ == 0) {
            std::size_t at = find_unit(text_, read_, needle_[0]);
            if (at == kNotFound) {
                read_ = n;
                return kNotFound;
            }
            read_ = at + 1;
            matched_ = 1;
        } else if (text_[read_] == needle_[matched_]) {
            ++read_;
            ++matched_;
        } else {
            // read_ stays, so the same unit is tried against the shorter prefix.
            matched_ = borders_[matched_];
        }
    }
}

#define SCAN_INSTANTIATE(Unit) template class SubstringSearch<Unit>;
SCAN_FOR_EACH_CODE_UNIT(SCAN_INSTANTIATE)
#undef SCAN_INSTANTIATE

}  // namespace scan::text

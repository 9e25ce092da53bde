#pragma once

// Where a candidate name ends in emojize: from its first character it runs
// over name characters up to the first occurrence of the closing delimiter
// after that character. The closing delimiter is looked for before the
// character class, so one that begins with a name character still ends the
// name, and never at the first character, so a candidate is never empty.
//
// The candidates of one emojize call start at strictly increasing positions,
// and the answers for one start carry over to the next: the next occurrence of
// the closing delimiter and the next character that is not a name character.
// Both are found by forward searches that never go back over text already
// searched, so all the candidates of a text together cost one pass for the
// closing delimiter (linear in text and delimiter, substring_search.hpp) and
// one pass over the characters, however many start inside one long run of
// name characters. A closing delimiter that begins with a
// character that is not a name character (as the default ":") can only begin
// where the run of name characters ends, so it is compared there and never
// searched for.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>

#include "common/debug_check.hpp"
#include "database/unicode_properties.hpp"
#include "text/substring_search.hpp"
#include "text/unit_kernels.hpp"

namespace scan::text {

template <CodeUnit Unit>
class CandidateFinder {
public:
    // Both texts must outlive the finder; closing is not empty.
    CandidateFinder(std::span<const Unit> text, std::span<const Unit> closing)
        : text_(text), closing_(closing), closings_(text, closing), closing_ends_run_(!db::is_name_char(closing[0])) {}

    // The end of the candidate that starts at start (exclusive; the closing
    // delimiter begins there), or nothing when a character that is not a name
    // character, or the end of the text, comes before the closing delimiter.
    // start is below the text size, and no smaller than on the call before.
    std::optional<std::size_t> candidate_end(std::size_t start) {
        SCAN_DCHECK(start < text_.size() && !(searched_ && start < previous_start_), "candidate starts out of order");
        bool first_search = !searched_;
        searched_ = true;
        previous_start_ = start;

        // No character before non_name_at_ fails the class, so the answer for
        // an earlier start still holds unless start has passed it.
        if (first_search || non_name_at_ < start) {
            non_name_at_ = end_of_name_run(text_, start);
        }
        if (non_name_at_ == start) return std::nullopt;
        if (closing_ends_run_) {
            bool closes = text_.size() - non_name_at_ >= closing_.size() &&
                          std::equal(closing_.begin(), closing_.end(), text_.begin() + non_name_at_);
            return closes ? std::optional<std::size_t>(non_name_at_) : std::nullopt;
        }

        // Likewise no occurrence lies between the earlier start and closing_at_.
        if (first_search || (closing_at_ != kNotFound && closing_at_ <= start)) closing_at_ = closings_.find(start + 1);
        // At non_name_at_ itself the delimiter is tested first and still closes.
        if (closing_at_ == kNotFound || closing_at_ > non_name_at_) return std::nullopt;
        return closing_at_;
    }

private:
    std::span<const Unit> text_;
    std::span<const Unit> closing_;
    SubstringSearch<Unit> closings_;
    bool closing_ends_run_;
    bool searched_ = false;
    std::size_t previous_start_ = 0;
    // The first occurrence of the closing delimiter after previous_start_, or
    // kNotFound for none.
    std::size_t closing_at_ = 0;
    // The first character at or after previous_start_ that is not a name
    // character, or the text size.
    std::size_t non_name_at_ = 0;
};

}  // namespace scan::text

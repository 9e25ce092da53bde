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
// closing delimiter (at most text length times delimiter length byte
// comparisons) and one pass over the characters, however many start inside
// one long run of name characters.

#include <cstddef>
#include <optional>
#include <string_view>

namespace scan::text {

class CandidateFinder {
public:
    // Both texts must be valid UTF-8 and outlive the finder; closing is not empty.
    CandidateFinder(std::string_view text, std::string_view closing) : text_(text), closing_(closing) {}

    // The end of the candidate that starts at start (exclusive; the closing
    // delimiter begins there), or nothing when a character that is not a name
    // character, or the end of the text, comes before the closing delimiter.
    // start is a character boundary below the text size, and no smaller than
    // on the call before.
    std::optional<std::size_t> candidate_end(std::size_t start);

private:
    std::string_view text_;
    std::string_view closing_;
    bool searched_ = false;
    std::size_t previous_start_ = 0;
    // The first occurrence of the closing delimiter after previous_start_, or
    // npos for none.
    std::size_t closing_at_ = 0;
    // The first character at or after previous_start_ that is not a name
    // character, or the text size.
    std::size_t non_name_at_ = 0;
};

}  // namespace scan::text

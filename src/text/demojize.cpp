/*
 * Works out once, for all emoji to be named, the delimiters' combined length and highest range
 * top.
 */
#include "text/demojize.hpp"

#include <utility>

namespace scan::text {

NameInserter::NameInserter(db::Language language, std::u32string opening, std::u32string closing)
    : names_(language),
      opening_(std::move(opening)),
      closing_(std::move(closing)),
      colons_(opening_ == U":" && closing_ == U":") {
    // Counted in code points, each taking one output unit.
    delimiters_.length = opening_.size() + closing_.size();
    for (char32_t cp : opening_) delimiters_.top = std::max(delimiters_.top, range_top(cp));
    for (char32_t cp : closing_) delimiters_.top = std::max(delimiters_.top, range_top(cp));
}

}  // namespace scan::text

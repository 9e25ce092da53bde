#pragma once

// How error messages show a user's text: between double quotation marks, with
// backslash escapes for the quotation mark, the backslash, tab, carriage
// return, line feed and U+0000, and \u{hex} for combining marks
// (Grapheme_Extend) and characters that print as nothing or as blank space.

#include <string>
#include <string_view>

namespace scan::db {

std::string quoted_text(std::u32string_view code_points);

}  // namespace scan::db

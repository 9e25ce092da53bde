#pragma once

// Character properties that only the tests read, over the database's
// character records: the general category, the canonical combining class,
// Alphabetic and Grapheme_Extend, and the two-letter category names.

#include <cstdint>
#include <string_view>

#include "database/unicode_layout.hpp"

namespace scan::test {

db::GeneralCategory general_category(char32_t cp);
std::uint8_t canonical_combining_class(char32_t cp);
bool is_alphabetic(char32_t cp);
bool is_grapheme_extend(char32_t cp);

// The two-letter name of a category ("Lu", "Cn", ...).
std::string_view category_name(db::GeneralCategory category);

}  // namespace scan::test

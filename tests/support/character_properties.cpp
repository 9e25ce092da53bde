/*
 * Answers each property query from the database's record for the code point, either handing back a
 * field or testing one bit of its flags. Category names come from a table indexed by the
 * enumerator's value, so table and enum must keep the same order.
 */
#include "support/character_properties.hpp"

#include <cstddef>
#include <iterator>

#include "database/unicode_properties.hpp"

namespace scan::test {

namespace {

// Holds when the record shares a bit with the mask, so callers pass a single flag.
bool has_flag(char32_t cp, std::uint8_t flag) { return (db::character_record(cp).flags & flag) != 0; }

// In the order of GeneralCategory.
// clang-format off
constexpr std::string_view kCategoryNames[] = {
    "Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl", "No",
    "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So",
    "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co",
};
// clang-format on
static_assert(std::size(kCategoryNames) == static_cast<std::size_t>(db::GeneralCategory::Co) + 1);

}  // namespace

db::GeneralCategory general_category(char32_t cp) { return db::character_record(cp).category; }

std::uint8_t canonical_combining_class(char32_t cp) { return db::character_record(cp).combining_class; }

bool is_alphabetic(char32_t cp) { return has_flag(cp, db::character_flag::alphabetic); }

bool is_grapheme_extend(char32_t cp) { return has_flag(cp, db::character_flag::grapheme_extend); }

std::string_view category_name(db::GeneralCategory category) {
    auto index = static_cast<std::size_t>(category);
    // Co has index 29, the last of 30 names; a value of 30 or more, possible through a cast, gives
    // "Cn" instead of reading past the table.
    return index < std::size(kCategoryNames) ? kCategoryNames[index] : std::string_view("Cn");
}

}  // namespace scan::test

#include "database/unicode_properties.hpp"

namespace scan::db {

namespace {

bool has_flag(char32_t cp, std::uint8_t flag) { return (character_record(cp).flags & flag) != 0; }

// In the order of GeneralCategory.
constexpr std::string_view kCategoryNames[] = {
    "Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl", "No",
    "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So",
    "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co",
};
static_assert(std::size(kCategoryNames) == static_cast<std::size_t>(GeneralCategory::Co) + 1);

}  // namespace

// No initializer of another file asks is_name_char, so the set is complete
// before its first use.
const std::array<std::uint64_t, 4> kLatin1NameCharBits = [] {
    std::array<std::uint64_t, 4> bits{};
    for (char32_t cp = 0; cp < 0x100; ++cp)
        if (has_flag(cp, character_flag::name_char)) bits[cp >> 6] |= std::uint64_t{1} << (cp & 63);
    return bits;
}();

GeneralCategory general_category(char32_t cp) { return character_record(cp).category; }

std::uint8_t canonical_combining_class(char32_t cp) { return character_record(cp).combining_class; }

bool is_alphabetic(char32_t cp) { return has_flag(cp, character_flag::alphabetic); }

bool is_grapheme_extend(char32_t cp) { return has_flag(cp, character_flag::grapheme_extend); }

bool is_printable_for_quoting(char32_t cp) { return has_flag(cp, character_flag::printable); }

std::string_view category_name(GeneralCategory category) {
    auto index = static_cast<std::size_t>(category);
    return index < std::size(kCategoryNames) ? kCategoryNames[index] : std::string_view("Cn");
}

}  // namespace scan::db

#include "database/unicode_properties.hpp"

namespace scan::db {

namespace {

bool has_flag(char32_t cp, std::uint8_t flag) { return (character_record(cp).flags & flag) != 0; }

}  // namespace

// No initializer of another file asks is_name_char, so the set is complete
// before its first use.
const std::array<std::uint64_t, 4> kLatin1NameCharBits = [] {
    std::array<std::uint64_t, 4> bits{};
    for (char32_t cp = 0; cp < 0x100; ++cp)
        if (has_flag(cp, character_flag::name_char)) bits[cp >> 6] |= std::uint64_t{1} << (cp & 63);
    return bits;
}();

}  // namespace scan::db

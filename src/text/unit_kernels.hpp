#pragma once

// The kernels over fixed-width texts (common/code_unit.hpp), each doing one thing,
// on the block of the chosen implementation (text/implementation.hpp).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/code_unit.hpp"
#include "text/implementation.hpp"

namespace scan::text {

// Each through the chosen implementation (text/implementation.hpp).

// The first position at or after from that holds unit, or kNotFound.
template <CodeUnit Unit>
std::size_t find_unit(std::span<const Unit> text, std::size_t from, Unit unit) {
    return operations<Unit>().find_unit(text, from, unit);
}

// Whether the text holds a surrogate code point (U+D800 to U+DFFF); never
// for a 1-byte text.
template <CodeUnit Unit>
bool has_surrogate(std::span<const Unit> text) {
    if constexpr (sizeof(Unit) == 1)
        return false;
    else
        return operations<Unit>().has_surrogate(text);
}

// The range top (common/code_unit.hpp) of the text's largest code point, or limit (a
// range top) as soon as one reaches limit's range; 0x7F for an empty text.
template <CodeUnit Unit>
std::uint32_t range_top_of(std::span<const Unit> text, std::uint32_t limit) {
    return operations<Unit>().range_top_of(text, limit);
}

// The first position at or after pos whose character is not a name
// character (database/unicode_properties.hpp, is_name_char), or the text
// size. Names are nearly all ASCII, so ASCII name characters are passed a
// block at a time; every other character is asked of the property table.
template <CodeUnit Unit>
std::size_t end_of_name_run(std::span<const Unit> text, std::size_t pos) {
    return operations<Unit>().end_of_name_run(text, pos);
}

// Copies count units from from to to, widening or narrowing each; narrowing
// needs every code point to fit the narrower unit.
template <CodeUnit From, CodeUnit To>
void copy_units(const From* from, std::size_t count, To* to) {
    const UnitOperations<From>& entries = operations<From>();
    if constexpr (sizeof(To) == 1)
        entries.copy_to_latin1(from, count, to);
    else if constexpr (sizeof(To) == 2)
        entries.copy_to_ucs2(from, count, to);
    else
        entries.copy_to_ucs4(from, count, to);
}

// Copies count units to bytes and tells whether every unit was ASCII (below
// 0x80); only then are the bytes the text's UTF-8 form.
template <CodeUnit Unit>
bool copy_if_ascii(const Unit* from, std::size_t count, char* to) {
    Unit seen = 0;
    for (std::size_t i = 0; i < count; ++i) {
        seen |= from[i];
        to[i] = static_cast<char>(from[i]);
    }
    return seen < 0x80;
}

}  // namespace scan::text

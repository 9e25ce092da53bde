#pragma once

// A text of code points in the fixed-width forms of a str: the operations
// run on each form that holds every code point of the text, and must agree.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "text/code_unit.hpp"
#include "text/utf8_entry.hpp"

namespace test {

template <class Unit>
bool fits_all(std::u32string_view code_points) {
    for (char32_t cp : code_points)
        if (!scan::text::fits<Unit>(cp)) return false;
    return true;
}

template <class Unit>
std::vector<Unit> units_of(std::u32string_view code_points) {
    return std::vector<Unit>(code_points.begin(), code_points.end());
}

// Calls operation(std::span<const Unit>) for each of the three widths that
// holds every code point, narrowest first.
template <class Operation>
void for_each_form(std::u32string_view code_points, Operation operation) {
    if (fits_all<std::uint8_t>(code_points)) {
        std::vector<std::uint8_t> units = units_of<std::uint8_t>(code_points);
        operation(std::span<const std::uint8_t>(units));
    }
    if (fits_all<std::uint16_t>(code_points)) {
        std::vector<std::uint16_t> units = units_of<std::uint16_t>(code_points);
        operation(std::span<const std::uint16_t>(units));
    }
    std::vector<std::uint32_t> units = units_of<std::uint32_t>(code_points);
    operation(std::span<const std::uint32_t>(units));
}

template <class Unit>
std::string utf8_of(std::span<const Unit> units) {
    std::vector<std::uint32_t> code_points(units.begin(), units.end());
    return scan::text::utf8_entry::encode(code_points);
}

}  // namespace test

#pragma once

// A text of code points in the fixed-width forms of a str (1, 2 or 4 bytes a
// unit), each in a heap block of exactly its size, so that AddressSanitizer
// reports any read past its end. The text operations run on each form that
// holds every code point of the text, and must agree.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_unit.hpp"
#include "support/utf8_entry.hpp"

namespace scan::test {

template <class Unit>
bool fits_all(std::u32string_view code_points) {
    for (char32_t cp : code_points)
        if (!fits<Unit>(cp)) return false;
    return true;
}

// The longest start of the text whose code points all fit the unit.
template <class Unit>
std::u32string_view fitting_prefix(std::u32string_view code_points) {
    std::size_t n = 0;
    while (n < code_points.size() && fits<Unit>(code_points[n])) ++n;
    return code_points.substr(0, n);
}

template <class Unit>
class ExactUnits {
public:
    // Every code point must fit the unit.
    explicit ExactUnits(std::u32string_view code_points)
        : units_(new Unit[code_points.size()]), size_(code_points.size()) {
        for (std::size_t i = 0; i < size_; ++i) units_[i] = static_cast<Unit>(code_points[i]);
    }
    template <class Other>
    explicit ExactUnits(std::span<const Other> units) : units_(new Unit[units.size()]), size_(units.size()) {
        for (std::size_t i = 0; i < size_; ++i) units_[i] = static_cast<Unit>(units[i]);
    }
    std::span<const Unit> view() const { return {units_.get(), size_}; }

private:
    std::unique_ptr<Unit[]> units_;
    std::size_t size_;
};

// Calls operation(std::span<const Unit>) on each of the three forms that
// holds every code point, narrowest first.
template <class Operation>
void for_each_form(std::u32string_view code_points, Operation operation) {
    if (fits_all<std::uint8_t>(code_points)) operation(ExactUnits<std::uint8_t>(code_points).view());
    if (fits_all<std::uint16_t>(code_points)) operation(ExactUnits<std::uint16_t>(code_points).view());
    operation(ExactUnits<std::uint32_t>(code_points).view());
}

template <class Unit>
std::u32string code_points_of(std::span<const Unit> units) {
    return std::u32string(units.begin(), units.end());
}

template <class Unit>
std::string utf8_of(std::span<const Unit> units) {
    std::vector<std::uint32_t> code_points(units.begin(), units.end());
    return test::utf8_entry::encode(code_points);
}

inline std::string utf8_of(std::u32string_view code_points) {
    return utf8_of(std::span<const char32_t>(code_points.data(), code_points.size()));
}

}  // namespace scan::test

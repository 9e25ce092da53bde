#pragma once

#include <concepts>
#include <cstdint>

namespace scan::db {

// A unit of a text of code points, one unit each: the three fixed-width
// forms of a str, and char32_t.
template <class Unit>
concept TextUnit = std::same_as<Unit, std::uint8_t> || std::same_as<Unit, std::uint16_t> ||
    std::same_as<Unit, std::uint32_t> || std::same_as<Unit, char32_t>;

}  // namespace scan::db

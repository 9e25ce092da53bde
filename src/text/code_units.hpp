#pragma once

// Texts in a fixed-width form: one code unit per code point, of 1, 2 or 4
// bytes, the three forms in which the interpreter keeps a str. An operation
// that works on this form reads the str where it lies, with no UTF-8 form made
// first, and writes its result in the form of the result str.
//
// The kernels below each do one thing over such units; the 2- and 4-byte
// searches compare a 16-byte block at a time where SSE2 is available.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

namespace scan::text {

template <class Unit>
concept CodeUnit = std::same_as<Unit, std::uint8_t> || std::same_as<Unit, std::uint16_t> ||
                   std::same_as<Unit, std::uint32_t>;

inline constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

// Whether code point cp has a unit of this width.
template <CodeUnit Unit>
constexpr bool fits(std::uint32_t cp) {
    return cp <= std::numeric_limits<Unit>::max();
}

// The first position at or after from that holds unit, or kNotFound.
std::size_t find_unit(std::span<const std::uint8_t> text, std::size_t from, std::uint8_t unit);
std::size_t find_unit(std::span<const std::uint16_t> text, std::size_t from, std::uint16_t unit);
std::size_t find_unit(std::span<const std::uint32_t> text, std::size_t from, std::uint32_t unit);

// Whether the 2- or 4-byte text holds a surrogate code point (U+D800 to U+DFFF).
bool has_surrogate(std::span<const std::uint16_t> text);
bool has_surrogate(std::span<const std::uint32_t> text);

// The largest code point of text, or limit as soon as one reaches it; 0 for
// an empty text.
template <CodeUnit Unit>
std::uint32_t largest_code_point(std::span<const Unit> text, std::uint32_t limit) {
    std::uint32_t largest = 0;
    for (Unit unit : text) {
        largest = std::max<std::uint32_t>(largest, unit);
        if (largest >= limit) return limit;
    }
    return largest;
}

// Copies count units to bytes and tells whether every unit was ASCII (below
// 0x80); only then are the bytes the text's UTF-8 form.
bool copy_if_ascii(const std::uint8_t* from, std::size_t count, char* to);
bool copy_if_ascii(const std::uint16_t* from, std::size_t count, char* to);
bool copy_if_ascii(const std::uint32_t* from, std::size_t count, char* to);

// Copies count units from from to to, widening or narrowing each; narrowing
// needs every code point to fit the narrower unit.
void copy_units(const std::uint8_t* from, std::size_t count, std::uint16_t* to);
void copy_units(const std::uint8_t* from, std::size_t count, std::uint32_t* to);
void copy_units(const std::uint16_t* from, std::size_t count, std::uint32_t* to);

template <CodeUnit From, CodeUnit To>
void copy_units(const From* from, std::size_t count, To* to) {
    if constexpr (sizeof(From) == sizeof(To)) {
        if (count) std::memcpy(to, from, count * sizeof(To));
    } else {
        static_assert(sizeof(From) > sizeof(To), "widening has its own kernels");
        for (std::size_t i = 0; i < count; ++i) to[i] = static_cast<To>(from[i]);
    }
}

}  // namespace scan::text

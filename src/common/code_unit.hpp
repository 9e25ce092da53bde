#pragma once

// Texts in a fixed-width form: one code unit per code point, of 1, 2 or 4
// bytes, the three forms in which the interpreter keeps a str. Every text
// operation and every lookup of the database reads its text in that form
// where it lies, with no UTF-8 form made first; positions are unit indices,
// which are the str's indices.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>

#include "common/platform.hpp"

namespace scan {

template <class Unit>
concept CodeUnit =
    std::same_as<Unit, std::uint8_t> || std::same_as<Unit, std::uint16_t> || std::same_as<Unit, std::uint32_t>;

// X(Unit) once for each unit type: the explicit instantiations of a template
// over the three forms.
#define SCAN_FOR_EACH_CODE_UNIT(X) X(std::uint8_t) X(std::uint16_t) X(std::uint32_t)

// Calls operation with std::type_identity<Unit>{} for the unit of width bytes
// (1, 2 or 4, which are also the interpreter's kind values).
template <class Operation>
SCAN_ALWAYS_INLINE decltype(auto) visit_width(std::size_t width, Operation operation) {
    switch (width) {
        case 1: return operation(std::type_identity<std::uint8_t>{});
        case 2: return operation(std::type_identity<std::uint16_t>{});
        default: return operation(std::type_identity<std::uint32_t>{});
    }
}

inline constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

// Whether code point cp has a unit of this width.
template <CodeUnit Unit>
constexpr bool fits(std::uint32_t cp) {
    return cp <= std::numeric_limits<Unit>::max();
}

// The top of the range that holds cp, of the four in which the interpreter
// chooses a str's form: 0x7F (ASCII), 0xFF, 0xFFFF or 0x10FFFF.
constexpr std::uint32_t range_top(std::uint32_t cp) {
    return cp < 0x80 ? 0x7F : cp < 0x100 ? 0xFF : cp < 0x10000 ? 0xFFFF : 0x10FFFF;
}

// A text in one of the three forms, for the texts whose width an operation
// does not fix (a replacement, what a callable returned).
class AnyUnits {
public:
    AnyUnits() = default;
    template <CodeUnit Unit>
    AnyUnits(std::span<const Unit> units) : data_(units.data()), size_(units.size()), width_(sizeof(Unit)) {}

    std::size_t size() const { return size_; }

    template <class Operation>
    SCAN_ALWAYS_INLINE decltype(auto) visit(Operation operation) const {
        return visit_width(width_, [&]<class Unit>(std::type_identity<Unit>) {
            return operation(std::span<const Unit>(static_cast<const Unit*>(data_), size_));
        });
    }

private:
    const void* data_ = nullptr;
    std::size_t size_ = 0;
    unsigned char width_ = 1;
};

}  // namespace scan

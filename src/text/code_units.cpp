/*
 * Searches, tests and copies arrays of 1-, 2- or 4-byte code units, mostly in two stages: an SSE2
 * loop takes 16-byte blocks of input while a whole one is left, then a scalar loop finishes from
 * the index the blocks reached. Without SSE2 that index is still the start, so the scalar loop
 * does all the work with the same result. Loads and stores are unaligned, so callers may pass a
 * pointer to any unit.
 */
#include "text/code_units.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scan::text {
namespace {

#if defined(__SSE2__)
__m128i load(const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); }

// Bit i is set where byte i of the block belongs to a unit equal to the one in
// needle (one bit per byte, so a unit of w bytes sets w bits).
unsigned equal_mask16(__m128i block, __m128i needle) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(block, needle)));
}
unsigned equal_mask32(__m128i block, __m128i needle) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi32(block, needle)));
}
#endif

// ORs every unit into seen, which arrives holding what the caller's blocks found, so one test at
// the end covers the whole text. The copy does not stop at a unit of 0x80 or more: on false, to
// has still been written for all count units.
template <class Unit>
bool copy_if_ascii_scalar(const Unit* from, std::size_t count, char* to, Unit seen) {
    for (std::size_t i = 0; i < count; ++i) {
        seen |= from[i];
        to[i] = static_cast<char>(from[i]);
    }
    return seen < 0x80;
}

template <class Unit>
std::size_t find_unit_scalar(std::span<const Unit> text, std::size_t pos, Unit unit) {
    for (; pos < text.size(); ++pos)
        if (text[pos] == unit) return pos;
    return kNotFound;
}

}  // namespace

std::size_t find_unit(std::span<const std::uint8_t> text, std::size_t from, std::uint8_t unit) {
    // Keeps the length passed to memchr from wrapping below zero, and an empty text from reaching
    // it.
    if (from >= text.size()) return kNotFound;
    const void* found = std::memchr(text.data() + from, unit, text.size() - from);
    return found ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - text.data()) : kNotFound;
}

std::size_t find_unit(std::span<const std::uint16_t> text, std::size_t from, std::uint16_t unit) {
    std::size_t pos = from;
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi16(static_cast<short>(unit));
    // The lowest set bit is the first byte of the first match, and halving it gives the unit: a
    // match in unit 3 sets bits 6 and 7, and 6 / 2 = 3.
    for (; pos + 8 <= text.size(); pos += 8)
        if (unsigned mask = equal_mask16(load(text.data() + pos), needle))
            return pos + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
#endif
    return find_unit_scalar(text, pos, unit);
}

std::size_t find_unit(std::span<const std::uint32_t> text, std::size_t from, std::uint32_t unit) {
    std::size_t pos = from;
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi32(static_cast<int>(unit));
    // Here a unit spans four mask bits: a match in unit 2 sets bits 8 to 11, and 8 / 4 = 2.
    for (; pos + 4 <= text.size(); pos += 4)
        if (unsigned mask = equal_mask32(load(text.data() + pos), needle))
            return pos + static_cast<std::size_t>(__builtin_ctz(mask)) / 4;
#endif
    return find_unit_scalar(text, pos, unit);
}

bool has_surrogate(std::span<const std::uint16_t> text) {
    std::size_t pos = 0;
#if defined(__SSE2__)
    // A unit is a surrogate when its top five bits are 11011.
    const __m128i top_bits = _mm_set1_epi16(static_cast<short>(0xF800));
    // For example 0xDC00 masks to 0xD800 and matches, while 0xE000 stays 0xE000 and does not.
    const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
    for (; pos + 8 <= text.size(); pos += 8)
        if (equal_mask16(_mm_and_si128(load(text.data() + pos), top_bits), surrogate)) return true;
#endif
    for (; pos < text.size(); ++pos)
        if ((text[pos] & 0xF800) == 0xD800) return true;
    return false;
}

bool has_surrogate(std::span<const std::uint32_t> text) {
    std::size_t pos = 0;
#if defined(__SSE2__)
    // The mask keeps the upper 16 bits as well, so that U+1D800 stays 0x1D800 and is not taken for
    // a surrogate.
    const __m128i top_bits = _mm_set1_epi32(static_cast<int>(0xFFFFF800u));
    const __m128i surrogate = _mm_set1_epi32(0xD800);
    for (; pos + 4 <= text.size(); pos += 4)
        if (equal_mask32(_mm_and_si128(load(text.data() + pos), top_bits), surrogate)) return true;
#endif
    for (; pos < text.size(); ++pos)
        if ((text[pos] & 0xFFFFF800u) == 0xD800) return true;
    return false;
}

bool copy_if_ascii(const std::uint8_t* from, std::size_t count, char* to) {
    std::size_t i = 0;
    std::uint8_t seen = 0;
#if defined(__SSE2__)
    __m128i high = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        __m128i bytes = load(from + i);
        high = _mm_or_si128(high, bytes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), bytes);
    }
    // The movemask gathers the top bit of each byte, the one no ASCII byte has. Passing 0x80 on
    // makes the scalar test fail whatever the tail holds.
    seen = _mm_movemask_epi8(high) ? 0x80 : 0;
#endif
    return copy_if_ascii_scalar(from + i, count - i, to + i, seen);
}

bool copy_if_ascii(const std::uint16_t* from, std::size_t count, char* to) {
    std::size_t i = 0;
    std::uint16_t seen = 0;
#if defined(__SSE2__)
    __m128i any = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        __m128i units = load(from + i);
        any = _mm_or_si128(any, units);
        // The pack yields its eight bytes twice, and storing the low half writes just the eight
        // that belong to these units. Its saturation leaves units below 0x80 unchanged.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(units, units));
    }
    // Some unit of the blocks is 0x80 or more where a bit above the low seven is set.
    seen = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(any, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                             _mm_setzero_si128())) == 0xFFFF ? 0 : 0x80;
#endif
    return copy_if_ascii_scalar(from + i, count - i, to + i, seen);
}

bool copy_if_ascii(const std::uint32_t* from, std::size_t count, char* to) {
    return copy_if_ascii_scalar(from, count, to, std::uint32_t{0});
}

void copy_units(const std::uint8_t* from, std::size_t count, std::uint16_t* to) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        __m128i bytes = load(from + i);
        // Interleaving with zero puts each byte in the low half of a little-endian unit: 0xE9
        // becomes 0x00E9.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    for (; i < count; ++i) to[i] = from[i];
}

void copy_units(const std::uint8_t* from, std::size_t count, std::uint32_t* to) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        __m128i bytes = load(from + i);
        // Widens in two steps, bytes to 16-bit units and those to 32-bit ones, so one block of
        // input fills four of output, stored in text order.
        __m128i low = _mm_unpacklo_epi8(bytes, zero);
        __m128i high = _mm_unpackhi_epi8(bytes, zero);
        auto* out = reinterpret_cast<__m128i*>(to + i);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(low, zero));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(low, zero));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(high, zero));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(high, zero));
    }
#endif
    for (; i < count; ++i) to[i] = from[i];
}

void copy_units(const std::uint16_t* from, std::size_t count, std::uint32_t* to) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        __m128i units = load(from + i);
        auto* out = reinterpret_cast<__m128i*>(to + i);
        // Zeros fill the upper halves, so a unit with its top bit set is not sign-extended: 0xFFFD
        // becomes 0x0000FFFD.
        _mm_storeu_si128(out, _mm_unpacklo_epi16(units, zero));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(units, zero));
    }
#endif
    for (; i < count; ++i) to[i] = from[i];
}

}  // namespace scan::text

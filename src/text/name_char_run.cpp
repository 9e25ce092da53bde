#include "text/name_char_run.hpp"

#include "database/unicode_properties.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scan::text {
namespace {

template <class Unit>
std::size_t end_of_run_scalar(std::span<const Unit> text, std::size_t pos) {
    const Unit* units = text.data();
    while (pos < text.size() && db::is_name_char(units[pos])) ++pos;
    return pos;
}

#if defined(__SSE2__)
// The ASCII name characters are the letters, '(' to '9' (the punctuation
// ( ) * + , - . / and the digits), and ! # & _. The tests compare these
// blocks with is_name_char for every character below U+0100.

// Bit i set where byte i of the block is an ASCII name character.
unsigned ascii_name_mask(__m128i bytes) {
    auto in_range = [](__m128i v, char low, char count) {  // low <= v < low + count, unsigned
        return _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(v, _mm_set1_epi8(low)), _mm_set1_epi8(count - 1)),
                              _mm_setzero_si128());
    };
    auto eq = [&](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    __m128i letter = in_range(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 26);
    __m128i marks_and_digits = in_range(bytes, '(', '9' - '(' + 1);
    __m128i single = _mm_or_si128(_mm_or_si128(eq('!'), eq('#')), _mm_or_si128(eq('&'), eq('_')));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, marks_and_digits), single)));
}

// The same for eight 16-bit units, two bits a unit.
unsigned ascii_name_mask(const std::uint16_t* units) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    auto in_range = [](__m128i x, short low, short count) {
        return _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(x, _mm_set1_epi16(low)), _mm_set1_epi16(count - 1)),
                               _mm_setzero_si128());
    };
    auto eq = [&](short c) { return _mm_cmpeq_epi16(v, _mm_set1_epi16(c)); };
    __m128i letter = in_range(_mm_or_si128(v, _mm_set1_epi16(0x20)), 'a', 26);
    __m128i marks_and_digits = in_range(v, '(', '9' - '(' + 1);
    __m128i single = _mm_or_si128(_mm_or_si128(eq('!'), eq('#')), _mm_or_si128(eq('&'), eq('_')));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, marks_and_digits), single)));
}
#endif

}  // namespace

std::size_t end_of_name_run(std::span<const std::uint8_t> text, std::size_t pos) {
#if defined(__SSE2__)
    for (;;) {
        for (; pos + 16 <= text.size(); pos += 16) {
            unsigned mask = ascii_name_mask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos)));
            if (mask != 0xFFFFu) {
                pos += static_cast<std::size_t>(__builtin_ctz(~mask));
                break;
            }
        }
        if (pos + 16 > text.size()) return end_of_run_scalar(text, pos);
        // A character that is not an ASCII name character, and maybe no name character at all.
        if (text[pos] < 0x80 || !db::is_name_char(text[pos])) return pos;
        ++pos;
    }
#else
    return end_of_run_scalar(text, pos);
#endif
}

std::size_t end_of_name_run(std::span<const std::uint16_t> text, std::size_t pos) {
#if defined(__SSE2__)
    for (;;) {
        for (; pos + 8 <= text.size(); pos += 8) {
            unsigned mask = ascii_name_mask(text.data() + pos);
            if (mask != 0xFFFFu) {
                pos += static_cast<std::size_t>(__builtin_ctz(~mask)) / 2;
                break;
            }
        }
        if (pos + 8 > text.size()) return end_of_run_scalar(text, pos);
        if (text[pos] < 0x80 || !db::is_name_char(text[pos])) return pos;
        ++pos;
    }
#else
    return end_of_run_scalar(text, pos);
#endif
}

std::size_t end_of_name_run(std::span<const std::uint32_t> text, std::size_t pos) {
    return end_of_run_scalar(text, pos);
}

}  // namespace scan::text

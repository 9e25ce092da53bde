#include "text/candidate_skip.hpp"

#include "common/utf8.hpp"
#include "database/emoji_starts.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scan::text {
namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Without a popcnt instruction in the baseline, the compiler would call a
// library routine for __builtin_popcount.
unsigned bits_set(unsigned mask16) {
    mask16 = mask16 - ((mask16 >> 1) & 0x5555u);
    mask16 = (mask16 & 0x3333u) + ((mask16 >> 2) & 0x3333u);
    mask16 = (mask16 + (mask16 >> 4)) & 0x0F0Fu;
    return (mask16 + (mask16 >> 8)) & 0x1Fu;
}

#if defined(__SSE2__)
// Bit i is set where byte i of the block may begin an emoji: # * 0-9 or one of
// the lead bytes 0xC2, 0xE2, 0xE3, 0xF0. Continuation bytes are never among them.
unsigned candidate_mask(__m128i bytes) {
    auto eq = [&](unsigned char value) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(value))); };
    // Digits: bytes - '0' below 10, compared unsigned via the saturating subtraction.
    __m128i digit = _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(bytes, _mm_set1_epi8('0')), _mm_set1_epi8(9)),
                                   _mm_setzero_si128());
    __m128i ascii = _mm_or_si128(_mm_or_si128(eq('#'), eq('*')), digit);
    __m128i lead = _mm_or_si128(_mm_or_si128(eq(0xC2), eq(0xE2)), _mm_or_si128(eq(0xE3), eq(0xF0)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(ascii, lead)));
}

// Bit i is set where byte i of the block is a continuation byte (0x80-0xBF,
// below -64 as a signed byte).
unsigned continuation_mask(__m128i bytes) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(bytes, _mm_set1_epi8(-64))));
}
#endif

// Whether a stored sequence begins with the character whose lead byte is at
// pos. The ASCII lead bytes that pass the byte test (# * 0-9) all do.
bool starts_with_first_code_point(std::string_view text, std::size_t pos) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) return true;
    utf8::Decoded decoded = utf8::decode(text, pos);
    return decoded.length != 0 && db::is_first_code_point(decoded.code_point);
}

}  // namespace

Skipped skip_to_emoji_start(std::string_view text, std::size_t pos) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::uint64_t chars = 0;
#if defined(__SSE2__)
    while (pos + 16 <= size) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + pos));
        unsigned candidates = candidate_mask(block);
        unsigned continuations = continuation_mask(block);
        if (candidates) {
            unsigned before = (1u << __builtin_ctz(candidates)) - 1;
            chars += static_cast<unsigned>(bits_set(before & ~continuations));
            return {pos + static_cast<std::size_t>(__builtin_ctz(candidates)), chars};
        }
        chars += 16 - static_cast<unsigned>(bits_set(continuations));
        pos += 16;
    }
#endif
    for (; pos < size; ++pos) {
        if (db::is_emoji_lead_byte(bytes[pos]) && starts_with_first_code_point(text, pos)) break;
        chars += !is_continuation(bytes[pos]);
    }
    return {pos, chars};
}

}  // namespace scan::text

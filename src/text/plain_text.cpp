#include "text/plain_text.hpp"

#include <array>
#include <cstring>
#include <iterator>

#include "database/emoji_starts.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scan::text {
namespace {

// Characters that are plain whatever the data says: ASCII (see the header)
// aside, a selector, the keycap mark and a surrogate never are.
inline bool is_special(char32_t cp) {
    return (cp - 0xD800u < 0x800u) | (cp - 0xFE0Eu < 2u) | (cp == 0x20E3u);
}

bool breaks_plainness(std::uint16_t unit) {
    return unit >= 0x80 && (is_special(unit) | db::is_bmp_first_code_point(unit));
}

bool breaks_plainness(std::uint32_t cp) {
    if (cp < 0x10000) return breaks_plainness(static_cast<std::uint16_t>(cp));
    return db::is_first_code_point(cp);
}

template <class Unit>
bool all_plain(const Unit* units, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (breaks_plainness(units[i])) return false;
    return true;
}

#if defined(__SSE2__)
// The ranges that may hold a character that is not plain, as vectors: the
// first code points' ranges, the surrogates, the selectors and the keycap mark.
struct RangeTest {
    __m128i first;
    __m128i width;
};

constexpr std::size_t kRangeTests = 3 + std::size(db::generated::kBmpFirstCodePointRanges);

std::array<RangeTest, kRangeTests> range_tests() {
    std::array<RangeTest, kRangeTests> tests;
    auto make = [](std::uint16_t first, std::uint16_t last) {
        return RangeTest{_mm_set1_epi16(static_cast<short>(first)), _mm_set1_epi16(static_cast<short>(last - first))};
    };
    tests[0] = make(0xD800, 0xDFFF);
    tests[1] = make(0xFE0E, 0xFE0F);
    tests[2] = make(0x20E3, 0x20E3);
    for (std::size_t i = 3; i < kRangeTests; ++i)
        tests[i] = make(db::generated::kBmpFirstCodePointRanges[i - 3].first,
                        db::generated::kBmpFirstCodePointRanges[i - 3].last);
    return tests;
}

// Whether any of eight 2-byte characters lies in one of the ranges.
bool may_break_plainness(__m128i units, const std::array<RangeTest, kRangeTests>& tests) {
    __m128i hit = _mm_setzero_si128();
    for (const RangeTest& test : tests) {
        __m128i beyond = _mm_subs_epu16(_mm_sub_epi16(units, test.first), test.width);
        hit = _mm_or_si128(hit, _mm_cmpeq_epi16(beyond, _mm_setzero_si128()));
    }
    return _mm_movemask_epi8(hit) != 0;
}
#endif

}  // namespace

bool is_plain_text(const std::uint8_t* units, std::size_t count) {
    return !std::memchr(units, 0xA9, count) && !std::memchr(units, 0xAE, count);
}

bool is_plain_text(const std::uint16_t* units, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Eight characters at a time; only a block with a possible hit is tested exactly.
    const std::array<RangeTest, kRangeTests> tests = range_tests();
    for (; i + 8 <= count; i += 8) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        if (may_break_plainness(block, tests) && !all_plain(units + i, 8)) return false;
    }
#endif
    return all_plain(units + i, count - i);
}

bool is_plain_text(const std::uint32_t* units, std::size_t count) { return all_plain(units, count); }

}  // namespace scan::text

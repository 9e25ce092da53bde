#pragma once

// The block on SSE2, which every x86-64 processor has.

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace scan::text::simd {

struct Sse2Block {
    static constexpr const char* kName = "sse2";
    __m128i v;

    template <class Lane>
    static constexpr std::size_t kLanes = 16 / sizeof(Lane);

    static Sse2Block load(const void* from) { return {_mm_loadu_si128(static_cast<const __m128i*>(from))}; }
    void store(void* to) const { _mm_storeu_si128(static_cast<__m128i*>(to), v); }
    static Sse2Block zero() { return {_mm_setzero_si128()}; }

    template <class Lane>
    static Sse2Block splat(Lane value) {
        if constexpr (sizeof(Lane) == 1)
            return {_mm_set1_epi8(static_cast<char>(value))};
        else if constexpr (sizeof(Lane) == 2)
            return {_mm_set1_epi16(static_cast<short>(value))};
        else
            return {_mm_set1_epi32(static_cast<int>(value))};
    }

    template <class Lane>
    static Sse2Block equal(const Sse2Block& x, Lane value) {
        __m128i s = splat<Lane>(value).v;
        if constexpr (sizeof(Lane) == 1)
            return {_mm_cmpeq_epi8(x.v, s)};
        else if constexpr (sizeof(Lane) == 2)
            return {_mm_cmpeq_epi16(x.v, s)};
        else
            return {_mm_cmpeq_epi32(x.v, s)};
    }

    template <class Lane>
    static Sse2Block equal_lanes(const Sse2Block& x, const Sse2Block& y) {
        if constexpr (sizeof(Lane) == 1)
            return {_mm_cmpeq_epi8(x.v, y.v)};
        else if constexpr (sizeof(Lane) == 2)
            return {_mm_cmpeq_epi16(x.v, y.v)};
        else
            return {_mm_cmpeq_epi32(x.v, y.v)};
    }

    // A range test prepared once for many blocks: a lane is in the range when
    // its distance above first, unsigned, is at most last - first.
    template <class Lane>
    struct Range {
        __m128i first;
        __m128i width;  // for 32-bit lanes with the sign bits flipped
    };
    template <class Lane>
    static Range<Lane> range(Lane first, Lane last) {
        const Lane width = static_cast<Lane>(last - first);
        if constexpr (sizeof(Lane) == 4)
            return {splat<Lane>(first).v,
                    _mm_xor_si128(splat<Lane>(width).v, _mm_set1_epi32(static_cast<int>(0x80000000u)))};
        else
            return {splat<Lane>(first).v, splat<Lane>(width).v};
    }
    template <class Lane>
    static Sse2Block in(const Sse2Block& x, const Range<Lane>& r) {
        if constexpr (sizeof(Lane) == 1) {
            return {_mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(x.v, r.first), r.width), _mm_setzero_si128())};
        } else if constexpr (sizeof(Lane) == 2) {
            return {_mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(x.v, r.first), r.width), _mm_setzero_si128())};
        } else {
            // No unsigned 32-bit compare: flip the sign bits and compare signed.
            __m128i offset = _mm_xor_si128(_mm_sub_epi32(x.v, r.first), _mm_set1_epi32(static_cast<int>(0x80000000u)));
            return {_mm_xor_si128(_mm_cmpgt_epi32(offset, r.width), _mm_set1_epi32(-1))};
        }
    }
    template <class Lane>
    static Sse2Block in_range(const Sse2Block& x, Lane first, Lane last) {
        return in<Lane>(x, range<Lane>(first, last));
    }

    friend Sse2Block operator|(const Sse2Block& a, const Sse2Block& b) { return {_mm_or_si128(a.v, b.v)}; }
    friend Sse2Block operator&(const Sse2Block& a, const Sse2Block& b) { return {_mm_and_si128(a.v, b.v)}; }

    bool any() const { return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) != 0xFFFF; }

    template <class Lane>
    std::size_t first_set_lane() const {
        unsigned zero = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
        unsigned set = ~zero & 0xFFFFu;
        if (set == 0) return kLanes<Lane>;
        return static_cast<std::size_t>(std::countr_zero(set)) / sizeof(Lane);
    }

    template <class Lane>
    static Sse2Block widen_low(const Sse2Block& x) {
        if constexpr (sizeof(Lane) == 1)
            return {_mm_unpacklo_epi8(x.v, _mm_setzero_si128())};
        else
            return {_mm_unpacklo_epi16(x.v, _mm_setzero_si128())};
    }
    template <class Lane>
    static Sse2Block widen_high(const Sse2Block& x) {
        if constexpr (sizeof(Lane) == 1)
            return {_mm_unpackhi_epi8(x.v, _mm_setzero_si128())};
        else
            return {_mm_unpackhi_epi16(x.v, _mm_setzero_si128())};
    }

    // The lanes of a, then of b, each narrowed to half its width, clamped to
    // the largest signed value there (0x7FFF, 0x7F); every lane must lie below
    // the largest signed value of its own width.
    template <class Lane>
    static Sse2Block narrow_clamped(const Sse2Block& a, const Sse2Block& b) {
        static_assert(sizeof(Lane) == 2 || sizeof(Lane) == 4);
        if constexpr (sizeof(Lane) == 2)
            return {_mm_packs_epi16(a.v, b.v)};
        else
            return {_mm_packs_epi32(a.v, b.v)};
    }

    template <class Lane, class Narrow>
    static Sse2Block narrow(const Sse2Block& a, const Sse2Block& b) {
        static_assert(sizeof(Narrow) * 2 == sizeof(Lane));
        if constexpr (sizeof(Lane) == 2) {
            return {_mm_packus_epi16(a.v, b.v)};  // every lane fits, so saturation changes nothing
        } else {
            // Only a signed 32-to-16 pack: shift the lanes into its range and back.
            const __m128i bias32 = _mm_set1_epi32(0x8000);
            const __m128i bias16 = _mm_set1_epi16(static_cast<short>(0x8000));
            __m128i packed = _mm_packs_epi32(_mm_sub_epi32(a.v, bias32), _mm_sub_epi32(b.v, bias32));
            return {_mm_add_epi16(packed, bias16)};
        }
    }
};

}  // namespace scan::text::simd

#pragma once

// The block on AVX2: 32 bytes, the interface of the SSE2 block. Only the
// implementation built for AVX2 includes it (text/implementations/avx2.cpp),
// and it runs only where the processor says it can (common/processor.hpp).
// The block lies in a namespace of that file alone, so every kernel
// instantiated on it has internal linkage, and no copy built with AVX2 can
// stand in for a baseline one at link time.
//
// AVX2 packs and unpacks within each 128-bit half; the widening and
// narrowing here permute so that the lanes stay in text order.

#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace scan::text::simd {
namespace {

struct Avx2Block {
    static constexpr const char* kName = "avx2";
    __m256i v;

    template <class Lane>
    static constexpr std::size_t kLanes = 32 / sizeof(Lane);

    static Avx2Block load(const void* from) { return {_mm256_loadu_si256(static_cast<const __m256i*>(from))}; }
    void store(void* to) const { _mm256_storeu_si256(static_cast<__m256i*>(to), v); }
    static Avx2Block zero() { return {_mm256_setzero_si256()}; }

    template <class Lane>
    static Avx2Block splat(Lane value) {
        if constexpr (sizeof(Lane) == 1)
            return {_mm256_set1_epi8(static_cast<char>(value))};
        else if constexpr (sizeof(Lane) == 2)
            return {_mm256_set1_epi16(static_cast<short>(value))};
        else
            return {_mm256_set1_epi32(static_cast<int>(value))};
    }

    template <class Lane>
    static Avx2Block equal_lanes(const Avx2Block& x, const Avx2Block& y) {
        if constexpr (sizeof(Lane) == 1)
            return {_mm256_cmpeq_epi8(x.v, y.v)};
        else if constexpr (sizeof(Lane) == 2)
            return {_mm256_cmpeq_epi16(x.v, y.v)};
        else
            return {_mm256_cmpeq_epi32(x.v, y.v)};
    }
    template <class Lane>
    static Avx2Block equal(const Avx2Block& x, Lane value) {
        return equal_lanes<Lane>(x, splat<Lane>(value));
    }

    // A range test prepared once for many blocks: a lane is in the range when
    // its distance above first, unsigned, is at most last - first, that is
    // when the unsigned minimum of the distance and that width is the distance.
    template <class Lane>
    struct Range {
        __m256i first;
        __m256i width;
    };
    template <class Lane>
    static Range<Lane> range(Lane first, Lane last) {
        return {splat<Lane>(first).v, splat<Lane>(static_cast<Lane>(last - first)).v};
    }
    template <class Lane>
    static Avx2Block in(const Avx2Block& x, const Range<Lane>& r) {
        if constexpr (sizeof(Lane) == 1) {
            return {
                _mm256_cmpeq_epi8(_mm256_subs_epu8(_mm256_sub_epi8(x.v, r.first), r.width), _mm256_setzero_si256())};
        } else if constexpr (sizeof(Lane) == 2) {
            return {
                _mm256_cmpeq_epi16(_mm256_subs_epu16(_mm256_sub_epi16(x.v, r.first), r.width), _mm256_setzero_si256())};
        } else {
            const __m256i offset = _mm256_sub_epi32(x.v, r.first);
            return {_mm256_cmpeq_epi32(_mm256_min_epu32(offset, r.width), offset)};
        }
    }
    template <class Lane>
    static Avx2Block in_range(const Avx2Block& x, Lane first, Lane last) {
        return in<Lane>(x, range<Lane>(first, last));
    }

    friend Avx2Block operator|(const Avx2Block& a, const Avx2Block& b) { return {_mm256_or_si256(a.v, b.v)}; }
    friend Avx2Block operator&(const Avx2Block& a, const Avx2Block& b) { return {_mm256_and_si256(a.v, b.v)}; }

    bool any() const { return !_mm256_testz_si256(v, v); }

    template <class Lane>
    std::size_t first_set_lane() const {
        const unsigned zero = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
        const unsigned set = ~zero;
        if (set == 0) return kLanes<Lane>;
        return static_cast<std::size_t>(std::countr_zero(set)) / sizeof(Lane);
    }

    template <class Lane>
    static Avx2Block widen_low(const Avx2Block& x) {
        return widen<Lane>(_mm256_castsi256_si128(x.v));
    }
    template <class Lane>
    static Avx2Block widen_high(const Avx2Block& x) {
        return widen<Lane>(_mm256_extracti128_si256(x.v, 1));
    }

    // The lanes of a, then of b, each narrowed to half its width, clamped to
    // the largest signed value there (0x7FFF, 0x7F); every lane must lie below
    // the largest signed value of its own width.
    template <class Lane>
    static Avx2Block narrow_clamped(const Avx2Block& a, const Avx2Block& b) {
        static_assert(sizeof(Lane) == 2 || sizeof(Lane) == 4);
        if constexpr (sizeof(Lane) == 2)
            return {in_text_order(_mm256_packs_epi16(a.v, b.v))};
        else
            return {in_text_order(_mm256_packs_epi32(a.v, b.v))};
    }

    template <class Lane, class Narrow>
    static Avx2Block narrow(const Avx2Block& a, const Avx2Block& b) {
        static_assert(sizeof(Narrow) * 2 == sizeof(Lane));
        // Every lane fits, so the saturation of the unsigned packs changes nothing.
        if constexpr (sizeof(Lane) == 2)
            return {in_text_order(_mm256_packus_epi16(a.v, b.v))};
        else
            return {in_text_order(_mm256_packus_epi32(a.v, b.v))};
    }

private:
    template <class Lane>
    static Avx2Block widen(__m128i half) {
        if constexpr (sizeof(Lane) == 1)
            return {_mm256_cvtepu8_epi16(half)};
        else
            return {_mm256_cvtepu16_epi32(half)};
    }

    // A pack gives a's low half, b's low half, a's high half, b's high half,
    // 64 bits each; the middle two change places.
    static __m256i in_text_order(__m256i packed) { return _mm256_permute4x64_epi64(packed, 0xD8); }
};

}  // namespace
}  // namespace scan::text::simd

/*
 * Holds sixteen bytes of text in one register and treats them as 8-, 16- or 32-bit unsigned lanes,
 * so a kernel can load, test, resize and store them. Nothing in a block records its lane width:
 * each lane method takes it as a template argument and reinterprets the same bits. Comparisons and
 * range tests give masks, all ones or zero in each lane, which the operators combine and any and
 * first_set_lane read. A range is prepared once by range, then applied by in to block after block.
 */
#pragma once

// The block on NEON (Advanced SIMD), which every AArch64 processor has.

#include <arm_neon.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace scan::text::simd {

struct NeonBlock {
    static constexpr const char* kName = "neon";
    uint8x16_t v;

    template <class Lane>
    static constexpr std::size_t kLanes = 16 / sizeof(Lane);

    static NeonBlock load(const void* from) { return {vld1q_u8(static_cast<const std::uint8_t*>(from))}; }
    void store(void* to) const { vst1q_u8(static_cast<std::uint8_t*>(to), v); }
    static NeonBlock zero() { return {vdupq_n_u8(0)}; }

    template <class Lane>
    static NeonBlock splat(Lane value) {
        if constexpr (sizeof(Lane) == 1)
            return {vdupq_n_u8(value)};
        else if constexpr (sizeof(Lane) == 2)
            return {vreinterpretq_u8_u16(vdupq_n_u16(value))};
        else
            return {vreinterpretq_u8_u32(vdupq_n_u32(value))};
    }

    // A lane matches only as a whole: against 0x0041, a 16-bit lane of 0x0041 becomes 0xFFFF and
    // one of 0x0141 becomes 0, though their low bytes agree.
    template <class Lane>
    static NeonBlock equal(const NeonBlock& x, Lane value) {
        if constexpr (sizeof(Lane) == 1)
            return {vceqq_u8(x.v, vdupq_n_u8(value))};
        else if constexpr (sizeof(Lane) == 2)
            return {vreinterpretq_u8_u16(vceqq_u16(vreinterpretq_u16_u8(x.v), vdupq_n_u16(value)))};
        else
            return {vreinterpretq_u8_u32(vceqq_u32(vreinterpretq_u32_u8(x.v), vdupq_n_u32(value)))};
    }

    template <class Lane>
    static NeonBlock equal_lanes(const NeonBlock& x, const NeonBlock& y) {
        if constexpr (sizeof(Lane) == 1)
            return {vceqq_u8(x.v, y.v)};
        else if constexpr (sizeof(Lane) == 2)
            return {vreinterpretq_u8_u16(vceqq_u16(vreinterpretq_u16_u8(x.v), vreinterpretq_u16_u8(y.v)))};
        else
            return {vreinterpretq_u8_u32(vceqq_u32(vreinterpretq_u32_u8(x.v), vreinterpretq_u32_u8(y.v)))};
    }

    // A range test prepared once for many blocks: a lane is in the range when
    // its distance above first, unsigned, is at most last - first.
    template <class Lane>
    struct Range {
        uint8x16_t first;
        uint8x16_t width;
    };
    // first must not exceed last, or the width wraps round. For the bytes 0x61 to 0x7A the width
    // is 0x19.
    template <class Lane>
    static Range<Lane> range(Lane first, Lane last) {
        return {splat<Lane>(first).v, splat<Lane>(static_cast<Lane>(last - first)).v};
    }
    template <class Lane>
    static NeonBlock in(const NeonBlock& x, const Range<Lane>& r) {
        // The subtraction wraps, so a single compare checks both ends: with first 0x61 and width
        // 0x19, 0x7A gives 0x19 and is in, while 0x41 gives 0xE0 and is out.
        if constexpr (sizeof(Lane) == 1) {
            return {vcleq_u8(vsubq_u8(x.v, r.first), r.width)};
        } else if constexpr (sizeof(Lane) == 2) {
            uint16x8_t offset = vsubq_u16(vreinterpretq_u16_u8(x.v), vreinterpretq_u16_u8(r.first));
            return {vreinterpretq_u8_u16(vcleq_u16(offset, vreinterpretq_u16_u8(r.width)))};
        } else {
            uint32x4_t offset = vsubq_u32(vreinterpretq_u32_u8(x.v), vreinterpretq_u32_u8(r.first));
            return {vreinterpretq_u8_u32(vcleq_u32(offset, vreinterpretq_u32_u8(r.width)))};
        }
    }
    template <class Lane>
    static NeonBlock in_range(const NeonBlock& x, Lane first, Lane last) {
        return in<Lane>(x, range<Lane>(first, last));
    }

    friend NeonBlock operator|(const NeonBlock& a, const NeonBlock& b) { return {vorrq_u8(a.v, b.v)}; }
    friend NeonBlock operator&(const NeonBlock& a, const NeonBlock& b) { return {vandq_u8(a.v, b.v)}; }

    // The largest byte is zero only when every byte is, so one set bit anywhere is enough and the
    // block need not be a mask.
    bool any() const { return vmaxvq_u8(v) != 0; }

    // Four bits a byte: narrowing each 16-bit pair by a shift of four keeps a
    // nibble of each byte, so a set byte leaves a set nibble.
    template <class Lane>
    std::size_t first_set_lane() const {
        // vtstq_u8 first turns each nonzero byte into 0xFF; without it, the shift would drop a
        // 0x01 in the lower byte of a pair.
        std::uint64_t nibbles =
            vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(vtstq_u8(v, v)), 4)), 0);
        if (nibbles == 0) return kLanes<Lane>;
        // If 16-bit lane 3 is the first one set, its bytes 6 and 7 own bits 24 to 31, and 24 / 4 /
        // 2 is 3. With only byte 7 set the count is 28, which still rounds down to 3.
        return static_cast<std::size_t>(std::countr_zero(nibbles)) / 4 / sizeof(Lane);
    }

    // Lane is the width before widening. The new upper halves are zero, so 0xE9 becomes 0x00E9.
    template <class Lane>
    static NeonBlock widen_low(const NeonBlock& x) {
        if constexpr (sizeof(Lane) == 1)
            return {vreinterpretq_u8_u16(vmovl_u8(vget_low_u8(x.v)))};
        else
            return {vreinterpretq_u8_u32(vmovl_u16(vget_low_u16(vreinterpretq_u16_u8(x.v))))};
    }
    template <class Lane>
    static NeonBlock widen_high(const NeonBlock& x) {
        if constexpr (sizeof(Lane) == 1)
            return {vreinterpretq_u8_u16(vmovl_high_u8(x.v))};
        else
            return {vreinterpretq_u8_u32(vmovl_high_u16(vreinterpretq_u16_u8(x.v)))};
    }

    // The lanes of a, then of b, each narrowed to half its width, clamped to
    // the largest signed value there (0x7FFF, 0x7F); every lane must lie below
    // the largest signed value of its own width.
    template <class Lane>
    static NeonBlock narrow_clamped(const NeonBlock& a, const NeonBlock& b) {
        static_assert(sizeof(Lane) == 2 || sizeof(Lane) == 4);
        // The saturation is signed: 0x0041 stays 0x41 and 0x00E9 becomes 0x7F, but a lane with its
        // top bit set would count as negative and miss the clamp.
        if constexpr (sizeof(Lane) == 2) {
            return {vreinterpretq_u8_s8(
                vcombine_s8(vqmovn_s16(vreinterpretq_s16_u8(a.v)), vqmovn_s16(vreinterpretq_s16_u8(b.v))))};
        } else {
            return {vreinterpretq_u8_s16(
                vcombine_s16(vqmovn_s32(vreinterpretq_s32_u8(a.v)), vqmovn_s32(vreinterpretq_s32_u8(b.v))))};
        }
    }

    // Keeps the low half of each lane, so each value must already fit Narrow: 0x0141 would become
    // 0x41.
    template <class Lane, class Narrow>
    static NeonBlock narrow(const NeonBlock& a, const NeonBlock& b) {
        static_assert(sizeof(Narrow) * 2 == sizeof(Lane));
        if constexpr (sizeof(Lane) == 2) {
            return {vcombine_u8(vmovn_u16(vreinterpretq_u16_u8(a.v)), vmovn_u16(vreinterpretq_u16_u8(b.v)))};
        } else {
            return {vreinterpretq_u8_u16(
                vcombine_u16(vmovn_u32(vreinterpretq_u32_u8(a.v)), vmovn_u32(vreinterpretq_u32_u8(b.v))))};
        }
    }
};

}  // namespace scan::text::simd

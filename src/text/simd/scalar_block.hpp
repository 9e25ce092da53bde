#pragma once

// The portable block: sixteen bytes in memory order, each lane read and
// written through memcpy, so it is right on either byte order. Every
// operation means what it means on the vector blocks; the kernel tests run
// each kernel on both and compare.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace scan::text::simd {

struct ScalarBlock {
    static constexpr const char* kName = "scalar";
    std::array<std::uint8_t, 16> bytes;

    template <class Lane>
    static constexpr std::size_t kLanes = 16 / sizeof(Lane);

    template <class Lane>
    Lane lane(std::size_t i) const {
        Lane value;
        std::memcpy(&value, bytes.data() + i * sizeof(Lane), sizeof(Lane));
        return value;
    }
    template <class Lane>
    void set_lane(std::size_t i, Lane value) {
        std::memcpy(bytes.data() + i * sizeof(Lane), &value, sizeof(Lane));
    }

    static ScalarBlock load(const void* from) {
        ScalarBlock block;
        std::memcpy(block.bytes.data(), from, 16);
        return block;
    }
    void store(void* to) const { std::memcpy(to, bytes.data(), 16); }

    static ScalarBlock zero() { return ScalarBlock{}; }

    template <class Lane>
    static ScalarBlock splat(Lane value) {
        ScalarBlock block;
        for (std::size_t i = 0; i < kLanes<Lane>; ++i) block.set_lane<Lane>(i, value);
        return block;
    }

    template <class Lane, class Test>
    static ScalarBlock lanes_where(const ScalarBlock& x, Test test) {
        ScalarBlock out;
        for (std::size_t i = 0; i < kLanes<Lane>; ++i)
            out.set_lane<Lane>(i, test(x.lane<Lane>(i)) ? static_cast<Lane>(~Lane{0}) : Lane{0});
        return out;
    }

    // All ones in each lane equal to value, else zero.
    template <class Lane>
    static ScalarBlock equal(const ScalarBlock& x, Lane value) {
        return lanes_where<Lane>(x, [&](Lane v) { return v == value; });
    }
    // All ones in each lane equal to the same lane of y.
    template <class Lane>
    static ScalarBlock equal_lanes(const ScalarBlock& x, const ScalarBlock& y) {
        ScalarBlock out;
        for (std::size_t i = 0; i < kLanes<Lane>; ++i)
            out.set_lane<Lane>(i, x.lane<Lane>(i) == y.lane<Lane>(i) ? static_cast<Lane>(~Lane{0}) : Lane{0});
        return out;
    }

    // A range test prepared once for many blocks.
    template <class Lane>
    struct Range {
        Lane first;
        Lane last;
    };
    template <class Lane>
    static Range<Lane> range(Lane first, Lane last) {
        return {first, last};
    }
    // All ones in each lane from first to last (unsigned, both included).
    template <class Lane>
    static ScalarBlock in(const ScalarBlock& x, const Range<Lane>& r) {
        return lanes_where<Lane>(x, [&](Lane v) { return v >= r.first && v <= r.last; });
    }
    template <class Lane>
    static ScalarBlock in_range(const ScalarBlock& x, Lane first, Lane last) {
        return in<Lane>(x, range<Lane>(first, last));
    }

    friend ScalarBlock operator|(const ScalarBlock& a, const ScalarBlock& b) {
        ScalarBlock out;
        for (std::size_t i = 0; i < 16; ++i) out.bytes[i] = a.bytes[i] | b.bytes[i];
        return out;
    }
    friend ScalarBlock operator&(const ScalarBlock& a, const ScalarBlock& b) {
        ScalarBlock out;
        for (std::size_t i = 0; i < 16; ++i) out.bytes[i] = a.bytes[i] & b.bytes[i];
        return out;
    }

    bool any() const {
        std::uint8_t seen = 0;
        for (std::uint8_t b : bytes) seen |= b;
        return seen != 0;
    }

    // The first lane that is not zero, or kLanes when none is.
    template <class Lane>
    std::size_t first_set_lane() const {
        for (std::size_t i = 0; i < kLanes<Lane>; ++i)
            if (lane<Lane>(i) != 0) return i;
        return kLanes<Lane>;
    }

    // The low (high) half of the lanes of x, each widened to twice its width.
    template <class Lane>
    static ScalarBlock widen_low(const ScalarBlock& x) {
        return widen<Lane>(x, 0);
    }
    template <class Lane>
    static ScalarBlock widen_high(const ScalarBlock& x) {
        return widen<Lane>(x, kLanes<Lane> / 2);
    }

    // The lanes of a, then of b, each narrowed to half its width, clamped to
    // the largest signed value there (0x7FFF, 0x7F); every lane must lie below
    // the largest signed value of its own width.
    template <class Lane>
    static ScalarBlock narrow_clamped(const ScalarBlock& a, const ScalarBlock& b) {
        static_assert(sizeof(Lane) == 2 || sizeof(Lane) == 4);
        using Narrow = std::conditional_t<sizeof(Lane) == 2, std::uint8_t, std::uint16_t>;
        constexpr Lane kMost = (Lane{1} << (8 * sizeof(Narrow) - 1)) - 1;
        ScalarBlock out;
        constexpr std::size_t n = kLanes<Lane>;
        for (std::size_t i = 0; i < n; ++i) {
            out.set_lane<Narrow>(i, static_cast<Narrow>(std::min(a.lane<Lane>(i), kMost)));
            out.set_lane<Narrow>(n + i, static_cast<Narrow>(std::min(b.lane<Lane>(i), kMost)));
        }
        return out;
    }

    // The lanes of a, then of b, each narrowed to half its width; every lane
    // must fit the narrower one.
    template <class Lane, class Narrow>
    static ScalarBlock narrow(const ScalarBlock& a, const ScalarBlock& b) {
        static_assert(sizeof(Narrow) * 2 == sizeof(Lane));
        ScalarBlock out;
        constexpr std::size_t n = kLanes<Lane>;
        for (std::size_t i = 0; i < n; ++i) {
            out.set_lane<Narrow>(i, static_cast<Narrow>(a.lane<Lane>(i)));
            out.set_lane<Narrow>(n + i, static_cast<Narrow>(b.lane<Lane>(i)));
        }
        return out;
    }

private:
    template <class Lane>
    static ScalarBlock widen(const ScalarBlock& x, std::size_t from) {
        using Wide = std::conditional_t<sizeof(Lane) == 1, std::uint16_t, std::uint32_t>;
        ScalarBlock out;
        for (std::size_t i = 0; i < kLanes<Wide>; ++i) out.set_lane<Wide>(i, x.lane<Lane>(from + i));
        return out;
    }
};

}  // namespace scan::text::simd

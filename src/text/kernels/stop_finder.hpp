#pragma once

// Passing over text in which no emoji can start. The scan stops at every
// unit that may begin a stored sequence or must be seen for another reason:
//   - a first code point, by the coarse sets of db/emoji_starts.hpp: the
//     two Latin-1 ones, and ranges for the rest, some of them merged (so it
//     also stops at some characters that begin nothing, which the scanner
//     then steps over);
//   - the keycap mark, which stands for the ASCII keycap bases before it:
//     every sequence with an ASCII first character is a base, maybe U+FE0F,
//     and the mark, so the bases themselves need no test;
//   - a surrogate, which a str may hold but no text operation accepts;
//   - with Stops::selectors_too, the variation selectors U+FE0E and U+FE0F,
//     which the rewriting operations drop outside emoji.
// A 1-byte text can hold only the Latin-1 first code points. In the wider
// forms, a block of ASCII units is passed with one test.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/code_points.hpp"
#include "common/code_unit.hpp"
#include "common/platform.hpp"
#include "database/emoji_starts.hpp"
#include "text/kernels/surrogates.hpp"

namespace scan::text {

enum class Stops : std::uint8_t { emoji, selectors_too };

namespace kernels {

// The BMP ranges that the scan stops in: those below U+2C00 (symbols and
// arrows, rare in prose) merged into one, the others as they are. Fewer
// ranges keep every constant of a block test in a register; the scanner
// steps over the symbols between the merged ranges, which begin nothing.
inline constexpr char32_t kMergedRangesEnd = 0x2C00;

constexpr std::size_t stop_range_count() {
    std::size_t below = 0;
    for (const db::CodePointRange& range : db::kBmpStartRanges) below += range.last < kMergedRangesEnd;
    return db::kBmpStartRanges.size() - below + (below > 0 ? 1 : 0);
}

constexpr std::array<db::CodePointRange, stop_range_count()> stop_ranges() {
    std::array<db::CodePointRange, stop_range_count()> ranges{};
    std::size_t n = 0;
    bool merging = false;  // the ranges are in order, so those below the end come first
    for (const db::CodePointRange& range : db::kBmpStartRanges) {
        if (merging && range.last < kMergedRangesEnd) {
            ranges[n - 1].last = range.last;
            continue;
        }
        ranges[n++] = range;
        merging = range.last < kMergedRangesEnd;
    }
    return ranges;
}

inline constexpr auto kBmpStopRanges = stop_ranges();

}  // namespace kernels

// Whether the scan stops at code point cp.
inline bool is_stop(char32_t cp, Stops stops) {
    if (cp >= 0x10000) return cp >= db::kSupplementaryStartRange.first && cp <= db::kSupplementaryStartRange.last;
    if (cp < 0x100) return cp == db::kLatin1FirstCodePoints[0] || cp == db::kLatin1FirstCodePoints[1];
    for (const db::CodePointRange& range : kernels::kBmpStopRanges)
        if (cp >= range.first && cp <= range.last) return true;
    return kernels::is_surrogate(cp) || (stops == Stops::selectors_too && is_selector(cp));
}

namespace kernels {

// The lane tests of the scan for one unit width, with every constant in a
// register: made once a call, outside the loop.
template <class Block, CodeUnit Unit>
class StopLanes {
public:
    explicit StopLanes(Stops stops) {
        for (std::size_t i = 0; i < kLatin1; ++i)
            latin1_[i] = Block::template splat<Unit>(static_cast<Unit>(db::kLatin1FirstCodePoints[i]));
        if constexpr (sizeof(Unit) > 1) {
            beyond_latin1_ = Block::template splat<Unit>(static_cast<Unit>(~Unit{0xFF}));
            std::size_t n = 0;
            for (const db::CodePointRange& range : kBmpStopRanges) add(n, range.first, range.last);
            add(n, kFirstSurrogate, kLastSurrogate);
            // Without the selectors, the surrogates once more: a fixed count of
            // tests lets the compiler unroll them.
            if (stops == Stops::selectors_too)
                add(n, kTextSelector, kEmojiSelector);
            else
                add(n, kFirstSurrogate, kLastSurrogate);
            if constexpr (sizeof(Unit) == 4)
                add(n, db::kSupplementaryStartRange.first, db::kSupplementaryStartRange.last);
        }
    }

    // All ones in the lanes that hold a Latin-1 first code point: below
    // U+0100, the only units where the scan stops.
    SCAN_ALWAYS_INLINE Block latin1_hits(const Block& x) const {
        return Block::template equal_lanes<Unit>(x, latin1_[0]) | Block::template equal_lanes<Unit>(x, latin1_[1]);
    }

    // Whether a lane holds a unit beyond U+00FF.
    SCAN_ALWAYS_INLINE bool beyond_latin1(const Block& x) const requires(sizeof(Unit) > 1) {
        return (x & beyond_latin1_).any();
    }

    // All ones in the lanes where the scan stops.
    SCAN_ALWAYS_INLINE Block operator()(const Block& x) const {
        Block hit = latin1_hits(x);
        if constexpr (sizeof(Unit) > 1) {
            // A block below U+0100 needs only the Latin-1 test.
            if (!(x & beyond_latin1_).any()) return hit;
            SCAN_UNROLL(8)
            for (std::size_t i = 0; i < kRanges; ++i) hit = hit | Block::template in<Unit>(x, ranges_[i]);
        }
        return hit;
    }

private:
    static constexpr std::size_t kLatin1 = db::kLatin1FirstCodePoints.size();
    static_assert(kLatin1 == 2, "the Latin-1 test compares two values");
    static constexpr std::size_t kRanges = kBmpStopRanges.size() + 2 + (sizeof(Unit) == 4 ? 1 : 0);

    void add(std::size_t& n, std::uint32_t first, std::uint32_t last) {
        ranges_[n++] = Block::template range<Unit>(static_cast<Unit>(first), static_cast<Unit>(last));
    }

    Block latin1_[kLatin1];
    Block beyond_latin1_;
    typename Block::template Range<Unit> ranges_[kRanges];
};

// Finds where the scan stops, with its constants prepared once a scan. With
// kTrackPassed, it also keeps the bitwise or of every unit it passes without
// stopping, and the caller adds the stops that it passes on (note_passed):
// the range of the text that a rewrite copies, known without a pass of its own.
template <class Block, CodeUnit Unit, bool kTrackPassed = false>
class StopFinder {
    static constexpr std::size_t kBlockBytes = Block::template kLanes<std::uint8_t>;
    // The wider forms pass 128 bytes of units with one test where no stop can
    // be among them: eight 16-byte blocks, four 32-byte ones. Larger groups
    // of 32-byte blocks cost more per stop in text dense in emoji than they
    // save in text without any.
    static constexpr std::size_t kGroupBlocks = 128 / kBlockBytes;

public:
    explicit StopFinder(Stops stops)
        : stops_(stops), stop_lanes_(stops), non_ascii_(Block::template splat<Unit>(static_cast<Unit>(~Unit{0x7F}))) {}

    // The first position at or after pos where the scan stops, or the text size.
    SCAN_ALWAYS_INLINE std::size_t find(std::span<const Unit> text, std::size_t pos) {
        constexpr std::size_t kLanes = Block::template kLanes<Unit>;
        const Unit* data = text.data();
        const std::size_t size = text.size();
        if constexpr (sizeof(Unit) > 1) {
            // A group of kGroupBlocks blocks at a time.
            constexpr std::size_t kGroup = kGroupBlocks * kLanes;
            if constexpr (sizeof(Unit) == 4) {
                // A 4-byte text nearly always holds emoji, between which a chat
                // runs in ASCII: a group of ASCII passes with one test, and the
                // first unit beyond ASCII, most often where the scan stops, is
                // found and tested at once (stop_in_group).
                for (; pos + kGroup <= size; pos += kGroup)
                    if (std::size_t found = stop_in_group(data, pos); found != kNotFound) return found;
            } else {
                // A 2-byte text is mostly prose, often with Latin-1 letters: where
                // none of the group's blocks holds a unit beyond U+00FF or a Latin-1
                // first code point, none holds a stop, and they pass with one
                // branch; the lane tests run only for the blocks of the others.
                for (; pos + kGroup <= size; pos += kGroup) {
                    Block all = Block::load(data + pos);
                    Block latin1 = stop_lanes_.latin1_hits(all);
                    SCAN_UNROLL(7)
                    for (std::size_t k = 1; k < kGroupBlocks; ++k) {
                        Block block = Block::load(data + pos + k * kLanes);
                        all = all | block;
                        latin1 = latin1 | stop_lanes_.latin1_hits(block);
                    }
                    if (!stop_lanes_.beyond_latin1(all) && !latin1.any()) {
                        pass_block(all);
                        continue;
                    }
                    for (std::size_t k = 0; k < kGroupBlocks; ++k)
                        if (std::size_t found = stop_in(data, Block::load(data + pos + k * kLanes), pos + k * kLanes);
                            found != kNotFound)
                            return found;
                }
            }
            for (; pos + kLanes <= size; pos += kLanes)
                if (std::size_t found = stop_in(data, Block::load(data + pos), pos); found != kNotFound) return found;
        } else {
            for (; pos + kLanes <= size; pos += kLanes) {
                Block block = Block::load(data + pos);
                Block hit = stop_lanes_(block);
                if (hit.any()) {
                    std::size_t found = pos + hit.template first_set_lane<Unit>();
                    pass_lanes_before(block, found - pos);
                    return found;
                }
                pass_block(block);
            }
        }
        for (; pos < size; ++pos) {
            if (is_stop(data[pos], stops_)) return pos;
            note_passed(data[pos]);
        }
        return size;
    }

    // Forgets the text it passed, its constants kept: one finder serves many texts.
    void restart() {
        misses_ = 0;
        passed_ = 0;
        passed_block_ = Block::zero();
    }

    void note_passed(Unit unit) {
        if constexpr (kTrackPassed) passed_ |= unit;
    }

    // Whether a unit passed so far lies beyond the range of range top top:
    // one block test, where passed_top reads every lane.
    SCAN_ALWAYS_INLINE bool passed_beyond(std::uint32_t top) const {
        // Every range top but the last is all ones below the bits beyond it.
        if (top >= 0x10FFFF) return false;
        const Unit beyond = static_cast<Unit>(~top);
        return (passed_block_ & Block::template splat<Unit>(beyond)).any() || (passed_ & beyond) != 0;
    }

    // The range top of the units passed so far.
    std::uint32_t passed_top() const {
        Unit lanes[Block::template kLanes<Unit>];
        passed_block_.store(lanes);
        std::uint32_t any = passed_;
        for (Unit lane : lanes) any |= lane;
        return range_top(any);
    }

private:
    // A byte a unit for the four blocks of 4-byte units from data: not zero where the
    // unit lies beyond ASCII. The masked units lie below 2^31, as clamping needs.
    SCAN_ALWAYS_INLINE Block beyond_ascii_bytes(const Unit* data) const requires(sizeof(Unit) == 4) {
        constexpr std::size_t kLanes = Block::template kLanes<Unit>;
        Block low = Block::template narrow_clamped<std::uint32_t>(Block::load(data) & non_ascii_,
                                                                  Block::load(data + kLanes) & non_ascii_);
        Block high = Block::template narrow_clamped<std::uint32_t>(Block::load(data + 2 * kLanes) & non_ascii_,
                                                                   Block::load(data + 3 * kLanes) & non_ascii_);
        return Block::template narrow_clamped<std::uint16_t>(low, high);
    }

    // Where the scan stops in the group of 4-byte units at position at, or
    // kNotFound. The units before the first beyond ASCII are ASCII, which
    // add nothing to the copied range, so only the blocks from its on pass.
    SCAN_ALWAYS_INLINE std::size_t stop_in_group(const Unit* data, std::size_t at) requires(sizeof(Unit) == 4) {
        constexpr std::size_t kLanes = Block::template kLanes<Unit>;
        const Block front = beyond_ascii_bytes(data + at);
        std::size_t first;
        if constexpr (kGroupBlocks == 8) {
            const Block back = beyond_ascii_bytes(data + at + 4 * kLanes);
            if (!(front | back).any()) return kNotFound;
            first = front.template first_set_lane<std::uint8_t>();
            if (first == kBlockBytes) first = kBlockBytes + back.template first_set_lane<std::uint8_t>();
        } else {
            static_assert(kGroupBlocks == 4, "a group narrows to one or two blocks of bytes");
            if (!front.any()) return kNotFound;
            first = front.template first_set_lane<std::uint8_t>();
        }
        if (misses_ < kMissLimit) {
            if (is_stop(data[at + first], stops_)) {
                misses_ = 0;
                return at + first;
            }
            ++misses_;
        }
        for (std::size_t k = first / kLanes; k < kGroupBlocks; ++k)
            if (std::size_t found = stop_in(data, Block::load(data + at + k * kLanes), at + k * kLanes);
                found != kNotFound)
                return found;
        return kNotFound;
    }

    // Where the scan stops in the block at position at, or kNotFound. In text
    // with emoji the first unit beyond ASCII is nearly always where the scan
    // stops, and one scalar test of it spares the lane tests; in text whose
    // every character lies beyond ASCII (CJK) it nearly never is, so after a
    // few misses in a row only the lane tests run, until a stop is found at
    // such a unit again.
    SCAN_ALWAYS_INLINE std::size_t stop_in(const Unit* data, const Block& block, std::size_t at) {
        Block beyond = block & non_ascii_;
        if (!beyond.any()) return kNotFound;
        std::size_t first = at + beyond.template first_set_lane<Unit>();
        if (misses_ < kMissLimit) {
            if (is_stop(data[first], stops_)) {
                misses_ = 0;
                pass_lanes_before(block, first - at);
                return first;
            }
            ++misses_;
        }
        Block hit = stop_lanes_(block);
        if (!hit.any()) {
            pass_block(block);
            return kNotFound;
        }
        std::size_t found = at + hit.template first_set_lane<Unit>();
        if (found == first) misses_ = 0;
        pass_lanes_before(block, found - at);
        return found;
    }

    void pass_block(const Block& block) {
        if constexpr (kTrackPassed) passed_block_ = passed_block_ | block;
    }
    // The lanes of block before lane count, with no branch: a window of a
    // block's bytes over all ones then all zeros masks the rest.
    SCAN_ALWAYS_INLINE void pass_lanes_before(const Block& block, std::size_t count) {
        if constexpr (kTrackPassed)
            passed_block_ =
                passed_block_ | (block & Block::load(kLaneWindow.data() + kBlockBytes - count * sizeof(Unit)));
    }

    static constexpr std::array<unsigned char, 2 * kBlockBytes> kLaneWindow = [] {
        std::array<unsigned char, 2 * kBlockBytes> window{};
        for (std::size_t i = 0; i < kBlockBytes; ++i) window[i] = 0xFF;
        return window;
    }();

    static constexpr unsigned kMissLimit = 4;

    Stops stops_;
    StopLanes<Block, Unit> stop_lanes_;
    Block non_ascii_;
    unsigned misses_ = 0;
    Unit passed_ = 0;
    Block passed_block_ = Block::zero();
};

}  // namespace kernels
}  // namespace scan::text

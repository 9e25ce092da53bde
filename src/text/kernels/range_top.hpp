#pragma once

// The range top (range_top) of the largest code point of a text, or limit as
// soon as a code point reaches that range. The bitwise or of the units has
// the same range top as their largest, so the blocks are or-ed together.

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/code_unit.hpp"
#include "common/platform.hpp"

namespace scan::text::kernels {

template <class Block, CodeUnit Unit>
std::uint32_t range_top_of(std::span<const Unit> text, std::uint32_t limit) {
    if (text.empty() || limit <= 0x7F) return text.empty() ? 0x7F : limit;
    constexpr std::size_t kLanes = Block::template kLanes<Unit>;
    constexpr std::size_t kChunk = 8 * kLanes;  // checked against the limit once a chunk
    const Unit* data = text.data();
    // A unit with a bit above the range below limit's reaches limit's range;
    // truncated to the unit, the mask is 0 where the unit cannot.
    const std::uint32_t above_mask = limit == 0xFF ? ~0x7Fu : limit == 0xFFFF ? ~0xFFu : ~0xFFFFu;
    const Unit above = static_cast<Unit>(above_mask);
    const Block above_block = Block::template splat<Unit>(above);
    std::size_t pos = 0;
    Block seen = Block::zero();
    for (; pos + kChunk <= text.size(); pos += kChunk) {
        SCAN_UNROLL(8)
        for (std::size_t i = 0; i < kChunk; i += kLanes) seen = seen | Block::load(data + pos + i);
        if ((seen & above_block).any()) return limit;
    }
    Unit lanes[kLanes];
    seen.store(lanes);
    std::uint32_t any = 0;
    for (Unit lane : lanes) any |= lane;
    for (; pos < text.size(); ++pos) any |= data[pos];
    std::uint32_t top = range_top(any);
    return top < limit ? top : limit;
}

}  // namespace scan::text::kernels

/*
 * Compares a block of units at a time, then the tail too short for a block unit by unit, so no
 * load reads past the text.
 */
#pragma once

// The first position at or after from that holds a given unit.

#include <cstddef>
#include <cstring>
#include <span>

#include "common/code_unit.hpp"

namespace scan::text::kernels {

template <class Block, CodeUnit Unit>
std::size_t find_unit(std::span<const Unit> text, std::size_t from, Unit unit) {
    constexpr std::size_t kLanes = Block::template kLanes<Unit>;
    const Unit* data = text.data();
    std::size_t pos = from;
    for (; pos + kLanes <= text.size(); pos += kLanes) {
        Block hit = Block::template equal<Unit>(Block::load(data + pos), unit);
        if (hit.any()) return pos + hit.template first_set_lane<Unit>();
    }
    // With 16 lanes and 20 units searched from 0, this tests positions 16 to 19; from equal to the
    // size skips both loops.
    for (; pos < text.size(); ++pos)
        if (data[pos] == unit) return pos;
    return kNotFound;
}

}  // namespace scan::text::kernels

#pragma once

// Copying units from one fixed-width form to another: the same width is a
// memcpy, a wider one widens each unit, and a narrower one needs every code
// point to fit the narrower unit.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/code_unit.hpp"

namespace scan::text::kernels {

template <class Block, CodeUnit From, CodeUnit To>
void copy_units(const From* from, std::size_t count, To* to) {
    if constexpr (sizeof(From) == sizeof(To)) {
        if (count) std::memcpy(to, from, count * sizeof(To));
        return;
    } else {
        std::size_t i = 0;
        if constexpr (sizeof(From) < sizeof(To)) {
            constexpr std::size_t kLanes = Block::template kLanes<From>;
            for (; i + kLanes <= count; i += kLanes) {
                Block units = Block::load(from + i);
                if constexpr (sizeof(To) == 2 * sizeof(From)) {
                    Block::template widen_low<From>(units).store(to + i);
                    Block::template widen_high<From>(units).store(to + i + kLanes / 2);
                } else {  // 1 to 4 bytes: twice
                    Block low = Block::template widen_low<From>(units);
                    Block high = Block::template widen_high<From>(units);
                    Block::template widen_low<std::uint16_t>(low).store(to + i);
                    Block::template widen_high<std::uint16_t>(low).store(to + i + kLanes / 4);
                    Block::template widen_low<std::uint16_t>(high).store(to + i + kLanes / 2);
                    Block::template widen_high<std::uint16_t>(high).store(to + i + 3 * kLanes / 4);
                }
            }
        } else {
            constexpr std::size_t kLanes = Block::template kLanes<From>;
            constexpr std::size_t kStep = 16 / sizeof(To);  // one output block
            for (; i + kStep <= count; i += kStep) {
                if constexpr (sizeof(From) == 2 * sizeof(To)) {
                    Block::template narrow<From, To>(Block::load(from + i), Block::load(from + i + kLanes))
                        .store(to + i);
                } else {  // 4 to 1 bytes: twice
                    Block low = Block::template narrow<std::uint32_t, std::uint16_t>(Block::load(from + i),
                                                                                     Block::load(from + i + kLanes));
                    Block high = Block::template narrow<std::uint32_t, std::uint16_t>(
                        Block::load(from + i + 2 * kLanes), Block::load(from + i + 3 * kLanes));
                    Block::template narrow<std::uint16_t, std::uint8_t>(low, high).store(to + i);
                }
            }
        }
        for (; i < count; ++i) to[i] = static_cast<To>(from[i]);
    }
}

}  // namespace scan::text::kernels

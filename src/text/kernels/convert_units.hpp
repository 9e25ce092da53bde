#pragma once

// Copying units from one fixed-width form to another: the same width is a
// memcpy, a wider one widens each unit, and a narrower one needs every code
// point to fit the narrower unit.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/code_unit.hpp"

namespace scan::text::kernels {

// Runs step(at) over count units, step units at a time, and returns how many
// it wrote. A tail shorter than a step is written by one more step over the
// last step units, which rewrites some with the same values, so only a count
// below one step is left to the caller's loop.
template <class Step>
std::size_t steps(std::size_t count, std::size_t step_units, Step step) {
    if (count < step_units) return 0;
    std::size_t at = 0;
    for (; at + step_units <= count; at += step_units) step(at);
    if (at < count) step(count - step_units);
    return count;
}

template <class Block, CodeUnit From, CodeUnit To>
void copy_units(const From* from, std::size_t count, To* to) {
    if constexpr (sizeof(From) == sizeof(To)) {
        if (count) std::memcpy(to, from, count * sizeof(To));
        return;
    } else {
        std::size_t i = 0;
        if constexpr (sizeof(From) < sizeof(To)) {
            constexpr std::size_t kLanes = Block::template kLanes<From>;
            auto step = [&](std::size_t at) {
                Block units = Block::load(from + at);
                if constexpr (sizeof(To) == 2 * sizeof(From)) {
                    Block::template widen_low<From>(units).store(to + at);
                    Block::template widen_high<From>(units).store(to + at + kLanes / 2);
                } else {  // 1 to 4 bytes: twice
                    Block low = Block::template widen_low<From>(units);
                    Block high = Block::template widen_high<From>(units);
                    Block::template widen_low<std::uint16_t>(low).store(to + at);
                    Block::template widen_high<std::uint16_t>(low).store(to + at + kLanes / 4);
                    Block::template widen_low<std::uint16_t>(high).store(to + at + kLanes / 2);
                    Block::template widen_high<std::uint16_t>(high).store(to + at + 3 * kLanes / 4);
                }
            };
            i = steps(count, kLanes, step);
        } else {
            constexpr std::size_t kLanes = Block::template kLanes<From>;
            constexpr std::size_t kStep = Block::template kLanes<To>;  // one output block
            auto step = [&](std::size_t at) {
                if constexpr (sizeof(From) == 2 * sizeof(To)) {
                    Block::template narrow<From, To>(Block::load(from + at), Block::load(from + at + kLanes))
                        .store(to + at);
                } else {  // 4 to 1 bytes: twice
                    Block low = Block::template narrow<std::uint32_t, std::uint16_t>(Block::load(from + at),
                                                                                     Block::load(from + at + kLanes));
                    Block high = Block::template narrow<std::uint32_t, std::uint16_t>(
                        Block::load(from + at + 2 * kLanes), Block::load(from + at + 3 * kLanes));
                    Block::template narrow<std::uint16_t, std::uint8_t>(low, high).store(to + at);
                }
            };
            i = steps(count, kStep, step);
        }
        for (; i < count; ++i) to[i] = static_cast<To>(from[i]);
    }
}

}  // namespace scan::text::kernels

#pragma once

// Copying a few units of the same width, as a name or a short stretch is:
// one or two fixed-size copies that may overlap each other, where a call of
// memcpy would cost more than the copy.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/code_unit.hpp"
#include "common/platform.hpp"

namespace scan::text {

template <CodeUnit Unit>
SCAN_ALWAYS_INLINE void copy_short(const Unit* from, std::size_t count, Unit* to) {
    const char* in = reinterpret_cast<const char*>(from);
    char* out = reinterpret_cast<char*>(to);
    const std::size_t bytes = count * sizeof(Unit);
    auto two = [&](auto block) {
        constexpr std::size_t kSize = sizeof(block);
        std::memcpy(&block, in, kSize);
        std::memcpy(out, &block, kSize);
        std::memcpy(&block, in + bytes - kSize, kSize);
        std::memcpy(out + bytes - kSize, &block, kSize);
    };
    struct Sixteen {
        unsigned char bytes[16];
    };
    if (bytes > 32) {
        std::memcpy(out, in, bytes);
    } else if (bytes > 16) {
        two(Sixteen{});
    } else if (bytes >= 8) {
        two(std::uint64_t{});
    } else if (bytes >= 4) {
        two(std::uint32_t{});
    } else if (bytes >= 2) {
        two(std::uint16_t{});
    } else if (bytes == 1) {
        *out = *in;
    }
}

}  // namespace scan::text

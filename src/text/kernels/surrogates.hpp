#pragma once

// Whether a 2- or 4-byte text holds a surrogate code point (U+D800 to
// U+DFFF), which a str may hold but no UTF-8 text can.

#include <cstddef>
#include <span>

#include "common/code_unit.hpp"

namespace scan::text::kernels {

inline constexpr char32_t kFirstSurrogate = 0xD800;
inline constexpr char32_t kLastSurrogate = 0xDFFF;

constexpr bool is_surrogate(char32_t cp) { return cp >= kFirstSurrogate && cp <= kLastSurrogate; }

template <class Block, CodeUnit Unit>
bool has_surrogate(std::span<const Unit> text) {
    if constexpr (sizeof(Unit) == 1) {
        return false;
    } else {
        constexpr std::size_t kLanes = Block::template kLanes<Unit>;
        const Unit* data = text.data();
        std::size_t pos = 0;
        for (; pos + 2 * kLanes <= text.size(); pos += 2 * kLanes) {
            Block hit =
                Block::template in_range<Unit>(Block::load(data + pos), kFirstSurrogate, kLastSurrogate) |
                Block::template in_range<Unit>(Block::load(data + pos + kLanes), kFirstSurrogate, kLastSurrogate);
            if (hit.any()) return true;
        }
        for (; pos < text.size(); ++pos)
            if (is_surrogate(data[pos])) return true;
        return false;
    }
}

}  // namespace scan::text::kernels

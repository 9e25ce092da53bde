#pragma once

// Validating UTF-8 and decoding it into 32-bit units, a block of ASCII at a
// time: text such as chat is mostly ASCII with a few wider characters, so the
// ASCII runs are found and widened a block at once and only the sequences of
// wider characters are decoded one by one. Overlong forms, surrogates, code
// points beyond U+10FFFF, stray continuations and cut sequences are invalid.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "text/kernels/convert_units.hpp"

namespace scan::text::kernels {

namespace utf8_words {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// The high bits of the eight bytes at at.
inline std::uint64_t high_bits(const unsigned char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    return word & kHighBits;
}

// The index of the first (last) byte whose high bit is set in a word of high bits,
// in memory order, whatever the machine's byte order.
inline std::size_t first_high(std::uint64_t bits) {
    return static_cast<std::size_t>(std::endian::native == std::endian::little ? std::countr_zero(bits)
                                                                               : std::countl_zero(bits)) /
           8;
}
inline std::size_t last_high(std::uint64_t bits) {
    return 7 - static_cast<std::size_t>(std::endian::native == std::endian::little ? std::countl_zero(bits)
                                                                                   : std::countr_zero(bits)) /
                   8;
}

// The first byte that is not ASCII among at most 16, or size.
inline std::size_t first_high_byte(const unsigned char* at, std::size_t size) {
    if (size >= 8) {
        if (const std::uint64_t bits = high_bits(at)) return first_high(bits);
        if (const std::uint64_t bits = high_bits(at + size - 8)) return size - 8 + first_high(bits);
        return size;
    }
    std::size_t i = 0;
    while (i < size && at[i] < 0x80) ++i;
    return i;
}

// The index after the last byte that is not ASCII among at most 16, or 0.
inline std::size_t after_last_high_byte(const unsigned char* at, std::size_t size) {
    if (size >= 8) {
        if (const std::uint64_t bits = high_bits(at + size - 8)) return size - 8 + last_high(bits) + 1;
        if (const std::uint64_t bits = high_bits(at)) return last_high(bits) + 1;
        return 0;
    }
    std::size_t end = size;
    while (end > 0 && at[end - 1] < 0x80) --end;
    return end;
}

}  // namespace utf8_words

// The index of the first byte that is not ASCII, or size.
template <class Block>
std::size_t ascii_prefix(const unsigned char* at, std::size_t size) {
    constexpr std::size_t kLanes = Block::template kLanes<std::uint8_t>;
    const Block high = Block::template splat<std::uint8_t>(0x80);
    std::size_t i = 0;
    if (size >= kLanes) {
        for (; i + kLanes <= size; i += kLanes) {
            const std::size_t lane = (Block::load(at + i) & high).template first_set_lane<std::uint8_t>();
            if (lane < kLanes) return i + lane;
        }
        if (i == size) return size;
        // The last block overlaps the one before it, whose bytes are all ASCII.
        const std::size_t last = size - kLanes;
        return last + (Block::load(at + last) & high).template first_set_lane<std::uint8_t>();
    }
    return utf8_words::first_high_byte(at, size);
}

// The index after the last byte that is not ASCII, or 0.
template <class Block>
std::size_t ascii_suffix_start(const unsigned char* at, std::size_t size) {
    constexpr std::size_t kLanes = Block::template kLanes<std::uint8_t>;
    const Block high = Block::template splat<std::uint8_t>(0x80);
    std::size_t end = size;
    while (end >= kLanes && !(Block::load(at + end - kLanes) & high).any()) end -= kLanes;
    // The last byte that is not ASCII lies in the block just before end, if any.
    if (end >= kLanes) {
        const std::size_t half = kLanes / 2;
        const std::size_t in_high_half = utf8_words::after_last_high_byte(at + end - half, half);
        return in_high_half ? end - half + in_high_half
                            : end - kLanes + utf8_words::after_last_high_byte(at + end - kLanes, half);
    }
    return utf8_words::after_last_high_byte(at, end);
}

namespace utf8_sequences {

inline bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid sequence of a lead byte beyond ASCII at at[i], or 0
// where it is not one. The second byte's range excludes the overlong forms,
// the surrogates and what lies beyond U+10FFFF.
inline std::size_t valid_length(const unsigned char* at, std::size_t i, std::size_t size) {
    const unsigned lead = at[i];
    if (lead < 0xC2) return 0;  // a continuation byte, or an overlong two-byte lead
    if (lead < 0xE0) return i + 1 < size && continuation(at[i + 1]) ? 2 : 0;
    if (lead < 0xF0) {
        if (i + 2 >= size) return 0;
        const unsigned second = at[i + 1];
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        return second >= low && second <= high && continuation(at[i + 2]) ? 3 : 0;
    }
    if (lead < 0xF5) {
        if (i + 3 >= size) return 0;
        const unsigned second = at[i + 1];
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        return second >= low && second <= high && continuation(at[i + 2]) && continuation(at[i + 3]) ? 4 : 0;
    }
    return 0;
}

// The code point of a valid sequence of length bytes.
inline std::uint32_t code_point(const unsigned char* at, std::size_t length) {
    switch (length) {
        case 2: return (at[0] & 0x1Fu) << 6 | (at[1] & 0x3Fu);
        case 3: return (at[0] & 0x0Fu) << 12 | (at[1] & 0x3Fu) << 6 | (at[2] & 0x3Fu);
        default: return (at[0] & 0x07u) << 18 | (at[1] & 0x3Fu) << 12 | (at[2] & 0x3Fu) << 6 | (at[3] & 0x3Fu);
    }
}

}  // namespace utf8_sequences

inline constexpr std::size_t kInvalidUtf8 = static_cast<std::size_t>(-1);

// Validates size bytes of UTF-8 up to the first lead byte for which stop(lead)
// holds, passing ASCII a block at a time: the index of that byte; size where
// there is none and every byte is valid; kInvalidUtf8 where there is none
// before an invalid sequence.
template <class Block, class Stop>
std::size_t valid_until(const unsigned char* at, std::size_t size, Stop stop) {
    constexpr std::size_t kLanes = Block::template kLanes<std::uint8_t>;
    const Block high = Block::template splat<std::uint8_t>(0x80);
    std::size_t i = 0;
    while (i < size) {
        if (at[i] < 0x80) {
            if (i + kLanes <= size) {
                i += (Block::load(at + i) & high).template first_set_lane<std::uint8_t>();
            } else {
                ++i;
            }
            continue;
        }
        if (stop(at[i])) return i;
        const std::size_t length = utf8_sequences::valid_length(at, i, size);
        if (length == 0) return kInvalidUtf8;
        i += length;
    }
    return size;
}

// Decodes size bytes of UTF-8 into out, which has room for size units (a code
// point is at least a byte): the count of code points, or nothing where the
// bytes are not valid UTF-8. largest is the largest code point beyond ASCII,
// or 0 where there is none.
template <class Block>
std::optional<std::size_t> decode_utf8(const unsigned char* at, std::size_t size, std::uint32_t* out,
                                       std::uint32_t& largest) {
    constexpr std::size_t kLanes = Block::template kLanes<std::uint8_t>;
    const Block high = Block::template splat<std::uint8_t>(0x80);
    std::uint32_t* const start = out;
    std::uint32_t top = 0;
    std::size_t i = 0;
    while (i < size) {
        const std::uint32_t lead = at[i];
        if (lead < 0x80) {
            if (i + kLanes <= size) {
                // The block is widened whole, and the units past its ASCII run
                // are written again by what follows: out stays within its room,
                // as a block of bytes never gives more code points than bytes.
                const Block bytes = Block::load(at + i);
                const std::size_t run = (bytes & high).template first_set_lane<std::uint8_t>();
                copy_units<Block>(at + i, kLanes, out);
                out += run;
                i += run;
            } else {
                *out++ = lead;
                ++i;
            }
            continue;
        }
        const std::size_t length = utf8_sequences::valid_length(at, i, size);
        if (length == 0) return std::nullopt;
        const std::uint32_t cp = utf8_sequences::code_point(at + i, length);
        i += length;
        top = cp > top ? cp : top;
        *out++ = cp;
    }
    largest = top;
    return static_cast<std::size_t>(out - start);
}

}  // namespace scan::text::kernels

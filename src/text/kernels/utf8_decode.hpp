#pragma once

// Validating UTF-8 and decoding it into fixed-width units, checked as it is
// decoded, in one pass, a block of ASCII at a time: text such as chat is
// mostly ASCII with a few wider characters, so the ASCII runs are found and
// widened a block at once and only the sequences of wider characters are
// decoded one by one. Overlong forms, surrogates, code points beyond
// U+10FFFF, stray continuations and cut sequences are invalid.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "common/code_unit.hpp"
#include "common/platform.hpp"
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

// The first byte that is not ASCII among fewer than two blocks, or size.
inline std::size_t first_high_byte(const unsigned char* at, std::size_t size) {
    if (size >= 8) {
        // Whole words, then the last word, which may overlap the one before.
        for (std::size_t i = 0; i + 8 < size; i += 8)
            if (const std::uint64_t bits = high_bits(at + i)) return i + first_high(bits);
        if (const std::uint64_t bits = high_bits(at + size - 8)) return size - 8 + first_high(bits);
        return size;
    }
    std::size_t i = 0;
    while (i < size && at[i] < 0x80) ++i;
    return i;
}

// The index after the last byte that is not ASCII among fewer than two
// blocks, or 0.
inline std::size_t after_last_high_byte(const unsigned char* at, std::size_t size) {
    if (size >= 8) {
        // Words from the end, the first of them maybe overlapping the next.
        for (std::size_t start = size - 8;; start = start >= 8 ? start - 8 : 0) {
            if (const std::uint64_t bits = high_bits(at + start)) return start + last_high(bits) + 1;
            if (start == 0) return 0;
        }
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

inline bool continuation(std::uint32_t byte) { return (byte & 0xC0) == 0x80; }

inline constexpr std::uint32_t kInvalid = 0xFFFFFFFFu;

// The code point of the sequence that the lead byte beyond ASCII at at[i]
// begins, checked as it is read, its length in length; or kInvalid. The
// second byte's range excludes the overlong forms, the surrogates and what
// lies beyond U+10FFFF.
SCAN_ALWAYS_INLINE std::uint32_t checked_code_point(const unsigned char* at, std::size_t i, std::size_t size,
                                                    std::size_t& length) {
    const std::uint32_t lead = at[i];
    if (lead < 0xE0) {
        // A continuation byte or an overlong two-byte lead lies below 0xC2.
        if (lead < 0xC2 || i + 1 >= size || !continuation(at[i + 1])) return kInvalid;
        length = 2;
        return (lead & 0x1Fu) << 6 | (at[i + 1] & 0x3Fu);
    }
    if (lead < 0xF0) {
        if (i + 2 >= size) return kInvalid;
        const std::uint32_t second = at[i + 1], third = at[i + 2];
        const std::uint32_t low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        if (second < low || second > high || !continuation(third)) return kInvalid;
        length = 3;
        return (lead & 0x0Fu) << 12 | (second & 0x3Fu) << 6 | (third & 0x3Fu);
    }
    if (lead > 0xF4 || i + 3 >= size) return kInvalid;
    const std::uint32_t second = at[i + 1], third = at[i + 2], fourth = at[i + 3];
    const std::uint32_t low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high || !continuation(third) || !continuation(fourth)) return kInvalid;
    length = 4;
    return (lead & 0x07u) << 18 | (second & 0x3Fu) << 12 | (third & 0x3Fu) << 6 | (fourth & 0x3Fu);
}

}  // namespace utf8_sequences

inline constexpr std::size_t kInvalidUtf8 = static_cast<std::size_t>(-1);

// Validates size bytes of UTF-8 up to the first lead byte for which stop(lead)
// holds, passing ASCII a block (or at the end a word) at a time: the index of
// that byte; size where there is none and every byte is valid; kInvalidUtf8
// where there is none before an invalid sequence. Where continuations is
// given, the continuation bytes of the sequences passed are added to it, so
// that the code points before the index are known without a pass of their own.
template <class Block, class Stop>
std::size_t valid_until(const unsigned char* at, std::size_t size, Stop stop, std::size_t* continuations = nullptr) {
    constexpr std::size_t kLanes = Block::template kLanes<std::uint8_t>;
    const Block high = Block::template splat<std::uint8_t>(0x80);
    std::size_t i = 0;
    std::size_t passed = 0;  // kept apart from *continuations, which the byte reads might alias
    while (i < size) {
        if (at[i] < 0x80) {
            if (i + kLanes <= size)
                i += (Block::load(at + i) & high).template first_set_lane<std::uint8_t>();
            else
                i += utf8_words::first_high_byte(at + i, size - i);
            continue;
        }
        if (stop(at[i])) break;
        std::size_t length = 0;
        if (utf8_sequences::checked_code_point(at, i, size, length) == utf8_sequences::kInvalid) return kInvalidUtf8;
        passed += length - 1;
        i += length;
    }
    if (continuations) *continuations += passed;
    return i;
}

// How a decode into units of one width ended: at the end, at a code point
// too wide for the unit (at its lead byte, valid), or at an invalid sequence.
enum class DecodeEnd : std::uint8_t { done, wider, invalid };

struct UnitsDecoded {
    std::size_t read = 0;       // bytes decoded
    std::size_t written = 0;    // units written
    std::uint32_t largest = 0;  // the largest code point beyond ASCII decoded, or 0
    DecodeEnd end = DecodeEnd::done;
};

// Checks and decodes size bytes of UTF-8 into out in one pass, which has room
// for size units (a code point is at least a byte), up to the first code
// point that does not fit Unit. ASCII runs are widened a block at a time.
template <class Block, CodeUnit Unit>
SCAN_ALWAYS_INLINE UnitsDecoded decode_utf8_as(const unsigned char* at, std::size_t size, Unit* out) {
    constexpr std::size_t kLanes = Block::template kLanes<std::uint8_t>;
    const Block high = Block::template splat<std::uint8_t>(0x80);
    Unit* const start = out;
    std::uint32_t top = 0;
    std::size_t i = 0;
    DecodeEnd end = DecodeEnd::done;
    while (i < size) {
        if (at[i] < 0x80) {
            std::size_t run;
            if (i + kLanes <= size) {
                // The block is widened whole, and the units past its ASCII run
                // are written again by what follows: out stays within its room,
                // as a block of bytes never gives more code points than bytes.
                run = (Block::load(at + i) & high).template first_set_lane<std::uint8_t>();
                copy_units<Block>(at + i, kLanes, out);
            } else {
                run = utf8_words::first_high_byte(at + i, size - i);
                for (std::size_t k = 0; k < run; ++k) out[k] = at[i + k];
            }
            out += run;
            i += run;
            continue;
        }
        std::size_t length = 0;
        const std::uint32_t cp = utf8_sequences::checked_code_point(at, i, size, length);
        if (cp == utf8_sequences::kInvalid) {
            end = DecodeEnd::invalid;
            break;
        }
        if (!fits<Unit>(cp)) {
            end = DecodeEnd::wider;
            break;
        }
        top = cp > top ? cp : top;
        *out++ = static_cast<Unit>(cp);
        i += length;
    }
    return {i, static_cast<std::size_t>(out - start), top, end};
}

// The units of a text in the narrowest form that holds all of them.
struct NarrowestUnits {
    std::size_t width = 1;  // 1, 2 or 4 bytes a unit
    std::size_t count = 0;
    std::uint32_t largest = 0;  // the largest code point beyond ASCII, or 0
};

// Room for the units of each form, each for at least as many units as bytes
// are decoded.
struct UnitBuffers {
    std::uint8_t* latin1;
    std::uint16_t* ucs2;
    std::uint32_t* ucs4;
};

namespace utf8_widening {

// decode_utf8_narrowest for a text whose first character beyond ASCII, at
// at[ascii], lies below U+10000, or that has none.
template <class Block>
std::optional<NarrowestUnits> decode_from_narrow(const unsigned char* at, std::size_t size, std::size_t ascii,
                                                 const UnitBuffers& buffers) {
    std::size_t width = ascii < size && at[ascii] >= 0xC4 ? 2 : 1;
    std::size_t read = 0, written = 0;
    std::uint32_t largest = 0;
    UnitsDecoded part;
    auto resume = [&]<class Unit>(Unit* units) {
        part = decode_utf8_as<Block>(at + read, size - read, units + written);
        read += part.read;
        written += part.written;
        largest = part.largest > largest ? part.largest : largest;
    };
    if (width == 1) {
        resume(buffers.latin1);
        if (part.end == DecodeEnd::wider) {
            width = at[read] >= 0xF0 ? 4 : 2;
            if (width == 2)
                copy_units<Block>(buffers.latin1, written, buffers.ucs2);
            else
                copy_units<Block>(buffers.latin1, written, buffers.ucs4);
        }
    }
    if (width == 2 && part.end != DecodeEnd::invalid) {
        resume(buffers.ucs2);
        if (part.end == DecodeEnd::wider) {
            width = 4;
            copy_units<Block>(buffers.ucs2, written, buffers.ucs4);
        }
    }
    if (width == 4 && part.end != DecodeEnd::invalid) resume(buffers.ucs4);
    if (part.end == DecodeEnd::invalid) return std::nullopt;
    return NarrowestUnits{width, written, largest};
}

}  // namespace utf8_widening

// Checks and decodes size bytes of UTF-8 in one pass, into the narrowest form
// (the buffer of its width), of which the first ascii bytes are known to be
// ASCII: in units as wide as the first character beyond ASCII needs, widened
// (what was written copied into the wider buffer) at the first code point
// that needs more, straight to four bytes where it is beyond U+FFFF; nothing
// where the bytes are not valid UTF-8. So a text whose first such character
// is an emoji, as most rows of chat that are decoded, is decoded straight
// into four-byte units, here.
template <class Block>
SCAN_ALWAYS_INLINE std::optional<NarrowestUnits> decode_utf8_narrowest(const unsigned char* at, std::size_t size,
                                                                       std::size_t ascii, const UnitBuffers& buffers) {
    // A lead byte below 0xC4 leads a code point below U+0100, one below 0xF0
    // one below U+10000.
    if (ascii == size || at[ascii] < 0xF0) return utf8_widening::decode_from_narrow<Block>(at, size, ascii, buffers);
    const UnitsDecoded all = decode_utf8_as<Block>(at, size, buffers.ucs4);
    if (all.end == DecodeEnd::invalid) return std::nullopt;
    return NarrowestUnits{4, all.written, all.largest};
}

}  // namespace scan::text::kernels

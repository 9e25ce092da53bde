#pragma once

// Rows of UTF-8 as the text operations read text: in the narrowest
// fixed-width form that holds every code point (text/code_unit.hpp), as the
// interpreter keeps a str, so that every operation gives a row the result it
// gives the str of that row, positions included. An ASCII row is its own
// form and is read where it lies; any other is decoded into a buffer of the
// reading thread. And results back into UTF-8.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_unit.hpp"
#include "common/platform.hpp"
#include "text/kernels/stop_finder.hpp"
#include "text/kernels/utf8_decode.hpp"
#include "text/simd/block.hpp"

namespace scan::columns {

// A decoded row: its units and the range top of its largest code point;
// or, where asked, the units of the part of it that its scan reads: skipped
// code points (of skipped_bytes bytes) before them, and tail bytes after them.
struct RowText {
    AnyUnits units;
    std::uint32_t top = 0x7F;
    std::size_t skipped = 0;
    std::size_t skipped_bytes = 0;
    std::size_t tail = 0;
};

// Whether a row is all ASCII: its blocks or words or'ed together, one test
// at the end, where ascii_prefix tests each; most rows are.
SCAN_ALWAYS_INLINE bool is_ascii(std::string_view bytes) {
    using Block = text::simd::NativeBlock;
    constexpr std::size_t kLanes = Block::kLanes<std::uint8_t>;
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size >= kLanes) {
        // The last block overlaps the one before it.
        Block any = Block::load(at + size - kLanes);
        for (std::size_t i = 0; i + kLanes < size; i += kLanes) any = any | Block::load(at + i);
        return !(any & Block::splat<std::uint8_t>(0x80)).any();
    }
    if (size >= 8)
        return !(text::kernels::utf8_words::high_bits(at) | text::kernels::utf8_words::high_bits(at + size - 8));
    unsigned any = 0;
    for (std::size_t i = 0; i < size; ++i) any |= at[i];
    return any < 0x80;
}

class RowDecoder {
public:
    // The row in its form, valid until the next decode; false when the bytes
    // are not valid UTF-8 (overlong forms and surrogates included).
    bool decode(std::string_view bytes, RowText& out) {
        const std::size_t ascii = ascii_prefix(bytes);
        if (ascii == bytes.size()) {
            out = RowText{AnyUnits(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                                 bytes.size())),
                          0x7F, 0, 0};
            return true;
        }
        return decode_beyond_ascii(bytes, ascii, out);
    }

    // The count of ASCII bytes that begin the row: all of them for an ASCII row.
    static std::size_t ascii_prefix(std::string_view bytes) {
        return text::kernels::ascii_prefix<text::simd::NativeBlock>(
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }

    // decode for a row whose first byte that is not ASCII is at ascii, before its end.
    bool decode_beyond_ascii(std::string_view bytes, std::size_t ascii, RowText& out);

    // decode of the part of a row that is not all ASCII that the scan of an
    // operation with these stops reads: from two code points before its first
    // stop to its last character beyond ASCII. The scan passes every character
    // before its first stop, and the rewrites copy it, save a keycap's base and
    // the U+FE0F after it, which the keycap mark (a stop) looks back to; the
    // generator checks that every stored sequence ends with a code point beyond
    // ASCII and holds ASCII only first, in a keycap, followed by one beyond; so
    // no emoji starts earlier or reaches later, and the rewrites copy the ASCII
    // after the last one. A row that holds no UTF-8 lead byte of a stop holds
    // nothing the operation sees; it is validated only, and read as no units,
    // the whole row its tail.
    bool decode_between_ascii(std::string_view bytes, RowText& out, text::Stops stops);

private:
    std::vector<std::uint8_t> latin1_;
    std::vector<std::uint16_t> ucs2_;
    std::vector<std::uint32_t> ucs4_;

    // Decodes size bytes, of which the first ascii are ASCII, into out.units and out.top.
    bool decode_part(const unsigned char* at, std::size_t size, std::size_t ascii, RowText& out);
};

// Appends the UTF-8 of units, whose code points lie within top.
template <CodeUnit Unit>
void append_utf8(std::span<const Unit> units, std::uint32_t top, std::string& out);

void append_utf8(const AnyUnits& units, std::uint32_t top, std::string& out);

}  // namespace scan::columns

#pragma once

// Rows of UTF-8 as the text operations read text: in the narrowest
// fixed-width form that holds every code point (text/code_unit.hpp), as the
// interpreter keeps a str, so that every operation gives a row the result it
// gives the str of that row, positions included. An ASCII row is its own
// form and is read where it lies; any other is decoded into a buffer of the
// reading thread. And results back into UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_unit.hpp"
#include "text/kernels/stop_finder.hpp"

namespace scan::columns {

// A decoded row: its units and the range top of its largest code point;
// or, where asked, the units between its ASCII start and its ASCII end:
// skipped code points before them, and tail bytes after them.
struct RowText {
    AnyUnits units;
    std::uint32_t top = 0x7F;
    std::size_t skipped = 0;
    std::size_t tail = 0;
};

class RowDecoder {
public:
    // The row in its form, valid until the next decode; false when the bytes
    // are not valid UTF-8 (overlong forms and surrogates included). With
    // between_ascii, a row that is not all ASCII is decoded from the last
    // ASCII character before its first other one to its last other one: the
    // generator checks that every stored sequence ends with a code point
    // beyond ASCII and holds ASCII only first, in a keycap, followed by one
    // beyond; so no emoji starts earlier or reaches later, and none of the
    // rewrites changes an ASCII character between emoji. between_ascii names
    // the stops of the operation's scan: a row that holds no UTF-8 lead byte
    // of a stop holds nothing the operation sees; it is validated only, and
    // read as no units, the whole row its tail.
    bool decode(std::string_view bytes, RowText& out, std::optional<text::Stops> between_ascii = std::nullopt);

private:
    std::vector<std::uint8_t> latin1_;
    std::vector<std::uint16_t> ucs2_;
    std::vector<std::uint32_t> ucs4_;
};

// Appends the UTF-8 of units, whose code points lie within top.
template <CodeUnit Unit>
void append_utf8(std::span<const Unit> units, std::uint32_t top, std::string& out);

void append_utf8(const AnyUnits& units, std::uint32_t top, std::string& out);

}  // namespace scan::columns

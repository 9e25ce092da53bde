#pragma once

// The end of a run of name characters (db::is_name_char): the first position
// at or after pos whose character is no name character, or the text size.
// Names are nearly all ASCII, so ASCII name characters are passed a block at
// a time; every other character is asked of the property table.

#include <cstddef>
#include <span>

#include "database/unicode_properties.hpp"
#include "text/code_unit.hpp"

namespace scan::text::kernels {

// All ones in the lanes that hold an ASCII name character: a letter, '(' to
// '9' (the punctuation ( ) * + , - . / and the digits), or one of ! # & _.
// The kernel tests compare this with is_name_char below U+0100.
template <class Block, CodeUnit Unit>
Block ascii_name_lanes(const Block& x) {
    auto in = [&](char first, char last) {
        return Block::template in_range<Unit>(x, static_cast<Unit>(first), static_cast<Unit>(last));
    };
    auto is = [&](char c) { return Block::template equal<Unit>(x, static_cast<Unit>(c)); };
    // Only the letters of either case land in a-z once bit 0x20 is set.
    Block letter = Block::template in_range<Unit>(x | Block::template splat<Unit>(0x20), 'a', 'z');
    return letter | in('(', '9') | is('!') | is('#') | is('&') | is('_');
}

template <class Block, CodeUnit Unit>
std::size_t end_of_name_run(std::span<const Unit> text, std::size_t pos) {
    constexpr std::size_t kLanes = Block::template kLanes<Unit>;
    const Unit* data = text.data();
    for (;;) {
        for (; pos + kLanes <= text.size(); pos += kLanes) {
            Block names = ascii_name_lanes<Block, Unit>(Block::load(data + pos));
            Block none = Block::template equal<Unit>(names, 0);
            if (none.any()) {
                pos += none.template first_set_lane<Unit>();
                break;
            }
        }
        if (pos + kLanes > text.size()) {
            while (pos < text.size() && db::is_name_char(data[pos])) ++pos;
            return pos;
        }
        // No ASCII name character, and maybe no name character at all.
        if (data[pos] < 0x80 || !db::is_name_char(data[pos])) return pos;
        ++pos;
    }
}

}  // namespace scan::text::kernels

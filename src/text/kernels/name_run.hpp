#pragma once

// The end of a run of name characters (db::is_name_char): the first position
// at or after pos whose character is no name character, or the text size.
// Names are nearly all ASCII, so ASCII name characters are passed a block at
// a time; every other character is asked of the property table.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <utility>

#include "common/code_unit.hpp"
#include "database/unicode_properties.hpp"

namespace scan::text::kernels {

constexpr bool is_letter_run(const std::uint8_t (&run)[2]) {
    return (run[0] == 'A' && run[1] == 'Z') || (run[0] == 'a' && run[1] == 'z');
}
static_assert(std::ranges::count_if(db::kAsciiNameRuns, is_letter_run) == 2, "both letter cases are name runs");

// The runs of ASCII name characters besides the letters.
inline constexpr auto kAsciiNameRunsBesideLetters = [] {
    std::array<std::array<std::uint8_t, 2>, std::size(db::kAsciiNameRuns) - 2> runs{};
    std::size_t n = 0;
    for (const auto& run : db::kAsciiNameRuns)
        if (!is_letter_run(run)) runs[n++] = {run[0], run[1]};
    return runs;
}();

template <class Block, CodeUnit Unit, std::uint8_t First, std::uint8_t Last>
Block lanes_in_run(const Block& x) {
    if constexpr (First == Last)
        return Block::template equal<Unit>(x, static_cast<Unit>(First));
    else
        return Block::template in_range<Unit>(x, static_cast<Unit>(First), static_cast<Unit>(Last));
}

template <class Block, CodeUnit Unit, std::size_t... Run>
Block lanes_in_runs_beside_letters(const Block& x, std::index_sequence<Run...>) {
    constexpr const auto& runs = kAsciiNameRunsBesideLetters;
    return (lanes_in_run<Block, Unit, runs[Run][0], runs[Run][1]>(x) | ...);
}

// All ones in the lanes that hold an ASCII name character, one test a run of
// db::kAsciiNameRuns. The kernel tests compare this with is_name_char below
// U+0100.
template <class Block, CodeUnit Unit>
Block ascii_name_lanes(const Block& x) {
    // Only the letters of either case land in a-z once bit 0x20 is set.
    Block letter = Block::template in_range<Unit>(x | Block::template splat<Unit>(0x20), 'a', 'z');
    return letter |
           lanes_in_runs_beside_letters<Block, Unit>(x, std::make_index_sequence<kAsciiNameRunsBesideLetters.size()>{});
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

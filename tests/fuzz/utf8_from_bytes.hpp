#pragma once

// Arbitrary fuzzer bytes made valid UTF-8, deterministically.
//
// A well-formed UTF-8 sequence stands for itself, so seeds taken from real
// text keep their meaning. Every other byte (a stray continuation byte, C0,
// C1, F5 to FF, or the lead of a truncated, overlong or surrogate sequence)
// stands for one character of the table below, indexed by its low seven bits.
// Mutated inputs are full of such bytes, so they produce the pieces that emoji
// sequences and normalisation are made of at a high rate: joiners, variation
// selectors, keycap marks, skin tones, regional indicators, tag characters,
// combining marks, Hangul jamo and compatibility characters. The most useful
// pieces sit at the stray continuation bytes 80 to BF, the most frequent case.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "strict_utf8.hpp"

namespace scan::test {

inline constexpr std::array<char32_t, 128> kInterestingCharacters = {
    // 0x00: joiner, selectors, keycap mark, skin tones
    0x200D,
    0xFE0F,
    0xFE0E,
    0x20E3,
    0x1F3FB,
    0x1F3FC,
    0x1F3FD,
    0x1F3FE,
    0x1F3FF,
    // 0x09: regional indicators A B C D E F G I J N P R S U Z
    0x1F1E6,
    0x1F1E7,
    0x1F1E8,
    0x1F1E9,
    0x1F1EA,
    0x1F1EB,
    0x1F1EC,
    0x1F1EE,
    0x1F1EF,
    0x1F1F3,
    0x1F1F5,
    0x1F1F7,
    0x1F1F8,
    0x1F1FA,
    0x1F1FF,
    // 0x18: black flag and the tags of the subdivision flags, cancel tag
    0x1F3F4,
    0xE0067,
    0xE0062,
    0xE0065,
    0xE006E,
    0xE0073,
    0xE0063,
    0xE0074,
    0xE0077,
    0xE006C,
    0xE007F,
    // 0x23: pieces of joiner sequences
    0x1F468,
    0x1F469,
    0x1F466,
    0x1F467,
    0x1F9D1,
    0x1F91D,
    0x2764,
    0x1F48B,
    0x1F525,
    0x1F3F3,
    0x1F308,
    0x26A7,
    0x2620,
    0x2640,
    0x2642,
    0x2695,
    0x27A1,
    0x1F9AF,
    0x1F9B0,
    // 0x36: single emoji, with and without variation sequences
    0x1F44D,
    0x1F44B,
    0x1F600,
    0x263A,
    0x231A,
    0x2652,
    0x00A9,
    0x1F170,
    0x1F3C3,
    0x1FAF1,
    // 0x40
    0x1FAF2,
    0x1F415,
    0x1F436,
    0x1F408,
    0x2B1B,
    0x1F426,
    0x1F9D4,
    0x1F43B,
    0x2744,
    0x1F32B,
    // 0x4A: combining marks of several classes, composition exclusions
    0x0301,
    0x0302,
    0x0308,
    0x0327,
    0x0323,
    0x0307,
    0x031B,
    0x0344,
    0x0F73,
    0x05B0,
    0x1D15E,
    0x1D165,
    0x064B,
    0x0654,
    0x3099,
    0x309A,
    // 0x5A: Hangul syllable, jamo L V T, the T base, a compatibility jamo
    0xAC00,
    0x1100,
    0x1161,
    0x11A8,
    0x11A7,
    0x3131,
    // 0x60: compatibility forms (full-width letters, low line and colons), name punctuation
    0xFF21,
    0xFF3F,
    0xFF1A,
    0xFE13,
    0x2019,
    0x201C,
    0x00AB,
    0x30FB,
    0x00E9,
    0x00F4,
    0x0130,
    0x212B,
    0x2126,
    0xFB01,
    0xFDFA,
    0x3300,
    0x1E9B,
    0x00BD,
    0x2460,
    // 0x73: spaces, controls, odd code points
    0x00A0,
    0x202F,
    0x3000,
    0x0000,
    0xFFFD,
    0xE000,
    0x10FFFF,
    0x0378,
    0x200C,
    0x060C,
    0xE0020,
    0x2049,
    0x2122,
};

inline std::string utf8_from_bytes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (std::size_t length = well_formed_length(bytes, pos)) {
            out.append(bytes, pos, length);
            pos += length;
        } else {
            utf8::append(out, kInterestingCharacters[static_cast<unsigned char>(bytes[pos]) & 0x7F]);
            pos += 1;
        }
    }
    return out;
}

}  // namespace scan::test

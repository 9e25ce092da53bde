#pragma once

// The data layout of the Unicode character tables (UCD 17.0.0).
//
// Per code point there are two lookups, each a two-stage table: the code point
// shifted right by the table's shift selects a block in index 1, and the low
// bits select the entry inside that block in index 2. Blocks that repeat are
// stored once, which folds the large unassigned and uniform ranges away.
//
// - Character records: index 2 holds the number of a CharacterRecord (general
//   category, canonical combining class, property flags); equal records are
//   stored once.
// - Decompositions: index 2 holds an offset into the decomposition data, 0 for
//   a character without a decomposition mapping. At the offset, one header word:
//     bits 0-20   the first code point of the mapping
//     bits 21-25  the number of code points in the mapping (1 to 18)
//     bit 26      set for a compatibility mapping, clear for a canonical one
//   followed by the other code points of the mapping, one word each. The
//   mapping is the one of UnicodeData.txt, one level: its code points may
//   decompose further. Hangul syllables decompose by arithmetic and have none.
// - Compositions: every pair (first, second) of a canonical decomposition that
//   is not excluded from composition (Full_Composition_Exclusion), with its
//   composite, sorted by first and then second for a bisection. Hangul
//   syllables compose by arithmetic and are not listed.

#include <cstdint>

namespace scan::db {

// clang-format off
enum class GeneralCategory : std::uint8_t {
    Cn, Lu, Ll, Lt, Lm, Lo, Mn, Mc, Me, Nd, Nl, No,
    Pc, Pd, Ps, Pe, Pi, Pf, Po, Sm, Sc, Sk, So,
    Zs, Zl, Zp, Cc, Cf, Cs, Co,
};
// clang-format on

namespace character_flag {
inline constexpr std::uint8_t alphabetic = 0x01;
inline constexpr std::uint8_t grapheme_extend = 0x02;
// May stand inside an emoji name written between delimiters.
inline constexpr std::uint8_t name_char = 0x04;
// Shown as itself in a quoted text (letters, marks, symbols, U+0020, ...).
inline constexpr std::uint8_t printable = 0x08;
// Can be the second character of a canonical composition, Hangul included.
inline constexpr std::uint8_t composition_second = 0x10;
}  // namespace character_flag

struct CharacterRecord {
    GeneralCategory category;
    std::uint8_t combining_class;
    std::uint8_t flags;  // character_flag bits
};

namespace decomposition_word {
inline constexpr std::uint32_t code_point_mask = 0x1FFFFF;
inline constexpr unsigned length_shift = 21;
inline constexpr std::uint32_t length_mask = 0x1F;
inline constexpr std::uint32_t compatibility = 1u << 26;
}  // namespace decomposition_word

struct CompositionPair {
    char32_t first;
    char32_t second;
    char32_t composite;
};

inline constexpr char32_t kCodePointLimit = 0x110000;

}  // namespace scan::db

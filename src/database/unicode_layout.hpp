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
//   a character without a decomposition mapping. At the offset, one header word
//   (decomposition_word: the first code point of the mapping, the number of code
//   points in the mapping, and a bit set for a compatibility mapping), followed
//   by the other code points of the mapping, one word each. The
//   mapping is the one of UnicodeData.txt, one level: its code points may
//   decompose further. Hangul syllables decompose by arithmetic and have none.
// - Compositions: every pair (first, second) of a canonical decomposition that
//   is not excluded from composition (Full_Composition_Exclusion), with its
//   composite, sorted by first and then second for a bisection. Hangul
//   syllables compose by arithmetic and are not listed.

#include <cstdint>

#include "database/generated/character_codes.hpp"

namespace scan::db {

// The numbers the generator writes the tables in.
using generated::GeneralCategory;
namespace character_flag = generated::character_flag;
namespace decomposition_word = generated::decomposition_word;

struct CharacterRecord {
    GeneralCategory category;
    std::uint8_t combining_class;
    std::uint8_t flags;  // character_flag bits
};

struct CompositionPair {
    char32_t first;
    char32_t second;
    char32_t composite;
};

inline constexpr char32_t kCodePointLimit = 0x110000;

}  // namespace scan::db

#pragma once

// Character properties of UCD 17.0.0 over the compiled-in two-stage tables.
// Every lookup is two indexed reads; code points above U+10FFFF are treated
// as unassigned (Cn, no property).

#include <cstdint>

#include "database/generated/unicode_tables.hpp"
#include "database/unicode_layout.hpp"

namespace scan::db {

inline const CharacterRecord& character_record(char32_t cp) {
    static constexpr CharacterRecord unassigned{GeneralCategory::Cn, 0, 0};
    if (cp >= kCodePointLimit) return unassigned;
    constexpr unsigned shift = generated::kCharacterShift;
    std::size_t block = generated::kCharacterIndex1[cp >> shift];
    return generated::kCharacterRecords[generated::kCharacterIndex2[(block << shift) | (cp & ((1u << shift) - 1))]];
}

// A character that may stand inside an emoji name: Alphabetic, a number (Nd,
// Nl, No), or one of a few listed punctuation marks, quotation marks and
// combining marks. Inline: emojize asks it of every character of a candidate,
// and below U+0100 (nearly every character of a name) it reads one word of a
// generated bit set.
inline bool is_name_char(char32_t cp) {
    if (cp < 0x100) return (generated::kLatin1NameCharBits[cp >> 6] >> (cp & 63)) & 1;
    return (character_record(cp).flags & character_flag::name_char) != 0;
}

// The ASCII name characters as runs (first, last), in increasing order.
using generated::kAsciiNameRuns;

}  // namespace scan::db

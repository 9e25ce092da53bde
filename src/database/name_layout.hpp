#pragma once

// The data layout of the name tables, beside the TextRange of layout.hpp.
//
// Per-record columns are indexed by EmojiId; where a table stores an EmojiId
// it is 16 bits wide. Every name is a TextRange into the string pool.

#include <cstdint>

#include "database/layout.hpp"

namespace scan::db {

// A record's run of entries in the alias name array: first up to end.
struct AliasSpan {
    std::uint32_t first;
    std::uint32_t end;
};

// One name of a localized index block and the primary record it names.
struct LocalizedEntry {
    TextRange name;
    std::uint16_t id;
};

// A record's name in one language as demojize prints it: its UTF-8 bytes in
// the pool, colons included, and its measure, the code points and the range
// class of the largest one (0 to 3: up to 0x7F, 0xFF, 0xFFFF, 0x10FFFF).
struct PrintedName {
    std::uint32_t start;
    std::uint8_t bytes;
    std::uint8_t code_points;
    std::uint8_t range_class;
};

inline constexpr std::uint16_t kNoTarget = 0xFFFF;

// One slot of the name map: a key (an English name or an alias, colons
// included) and its two targets, kNoTarget for none. Empty slots have the key
// (0, 0), which no key with colons equals.
struct NameMapSlot {
    TextRange key;
    std::uint16_t english;
    std::uint16_t alias;
};

// The displacement pair of one bucket of the name map (see name_hash.hpp).
struct NameMapDisplacement {
    std::uint16_t d0;
    std::uint16_t d1;
};

}  // namespace scan::db

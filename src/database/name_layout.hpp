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

// A record's name in one language as demojize prints it, in 32 bits: the
// pool offset of its UTF-8 bytes (colons included), its length in code
// points, and in the top 2 the range class of its largest code point; the
// generated name tables give the widths of the fields and the classes.
using PrintedName = std::uint32_t;

// One slot of the name map: a key (an English name or an alias, colons
// included) and its two targets, generated::kNoTarget for none. Empty slots have the key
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

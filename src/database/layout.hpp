#pragma once

// The data layout of the compiled-in database.
//
// Every text (emoji sequences and names) lives in one UTF-8 string pool and is
// referred to by a TextRange of byte offsets into it. Per-record columns are
// flat arrays indexed by EmojiId. The code-point trie is the root's direct
// table (emoji_starts.hpp) and one hash table of the edges below the root
// (trie_walk.hpp), its nodes numbered breadth first. Nothing holds a pointer,
// so the whole database is read-only data that needs no relocation and no
// start-up work.

#include <cstdint>

namespace scan::db {

struct TextRange {
    std::uint32_t start;
    std::uint32_t end;  // exclusive; (0, 0) means "no text"
};

}  // namespace scan::db

#pragma once

// The data layout of the compiled-in database.
//
// Every text (emoji sequences and names) lives in one UTF-8 string pool and is
// referred to by a TextRange of byte offsets into it. Per-record columns are
// flat arrays indexed by EmojiId. The code-point trie is two arrays: nodes in
// breadth-first order, and edges in the same order, so the edges of a node are
// one run sorted by code point and edge k leads to node k + 1. Nothing holds a
// pointer, so the whole database is read-only data that needs no relocation
// and no start-up work.

#include <cstdint>

namespace scan::db {

struct TextRange {
    std::uint32_t start;
    std::uint32_t end;  // exclusive; (0, 0) means "no text"
};

struct TrieNode {
    std::uint32_t first_edge;
    std::int32_t terminal;  // EmojiId of the sequence that ends here, or -1
    std::uint16_t edge_count;
};

struct TrieEdge {
    std::uint32_t code_point;
    std::int32_t child;
};

}  // namespace scan::db

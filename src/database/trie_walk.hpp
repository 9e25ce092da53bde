#pragma once

// One step of a walk down the code-point trie, for the lookups of trie.hpp.

#include <algorithm>
#include <cstdint>

#include "common/debug_check.hpp"
#include "common/platform.hpp"
#include "database/emoji_starts.hpp"
#include "database/generated/trie_tables.hpp"

namespace scan::db::trie_walk {

inline constexpr std::int32_t kNoNode = -1;
inline constexpr std::size_t kDepth = generated::kTrieDepth;

// A node's run of edges is short everywhere but at the root (at most 30), so
// a linear pass beats bisection for these runs.
inline constexpr std::uint16_t kLinearSearchLimit = 8;

// The child of node (not the root) along code point cp, or kNoNode. A
// node's run of edges is searched. The generator and the trie fuzzer prove
// the node and edge indices in range.
SCAN_ALWAYS_INLINE std::int32_t follow_below_root(std::int32_t node, char32_t cp) {
    SCAN_DCHECK(node > 0 && static_cast<std::uint32_t>(node) < generated::kTrieNodeCount, "trie node out of range");
    const TrieNode& n = generated::kTrieNodes[node];
    SCAN_DCHECK(n.first_edge + n.edge_count <= generated::kTrieEdgeCount, "trie edges out of range");
    const TrieEdge* first = generated::kTrieEdges + n.first_edge;
    const TrieEdge* last = first + n.edge_count;
    const TrieEdge* edge = first;
    if (n.edge_count <= kLinearSearchLimit) {
        while (edge != last && edge->code_point < cp) ++edge;
    } else {
        edge = std::lower_bound(first, last, cp, [](const TrieEdge& e, char32_t c) { return e.code_point < c; });
    }
    if (edge == last || edge->code_point != cp) return kNoNode;
    return edge->child;
}

// The child of node along code point cp, or kNoNode. The root's edges are
// read from the direct table.
SCAN_ALWAYS_INLINE std::int32_t follow(std::int32_t node, char32_t cp) {
    if (node == 0) {
        std::uint32_t child = root_child(cp);
        return child == 0 ? kNoNode : static_cast<std::int32_t>(child);
    }
    return follow_below_root(node, cp);
}

SCAN_ALWAYS_INLINE std::int32_t terminal_of(std::int32_t node) { return generated::kTrieNodes[node].terminal; }

}  // namespace scan::db::trie_walk

#include "database/trie.hpp"

#include <algorithm>

#include "common/result.hpp"
#include "common/utf8.hpp"
#include "database/emoji_starts.hpp"
#include "database/generated/trie_tables.hpp"

namespace scan::db {
namespace {

constexpr std::int32_t kNoNode = -1;

// A node's run of edges is short everywhere but at the root (at most 30), so
// a linear pass beats bisection for these runs.
constexpr std::uint16_t kLinearSearchLimit = 8;

[[noreturn]] __attribute__((noinline, cold)) void broken_trie(const char* what) { internal_failure(what); }

// The child of node along code point cp, or kNoNode. The root's edges are
// read from the direct table; every other node's run is searched.
inline __attribute__((always_inline)) std::int32_t follow(std::int32_t node, char32_t cp) {
    if (node == 0) {
        std::uint32_t child = root_child(cp);
        return child == 0 ? kNoNode : static_cast<std::int32_t>(child);
    }
    if (node < 0 || static_cast<std::uint32_t>(node) >= generated::kTrieNodeCount) broken_trie("trie node out of range");
    const TrieNode& n = generated::kTrieNodes[node];
    if (n.edge_count == 0) return kNoNode;
    if (n.first_edge > generated::kTrieEdgeCount || n.edge_count > generated::kTrieEdgeCount - n.first_edge)
        broken_trie("trie edge run outside the edge array");
    const TrieEdge* first = generated::kTrieEdges + n.first_edge;
    const TrieEdge* last = first + n.edge_count;
    const TrieEdge* edge = first;
    if (n.edge_count <= kLinearSearchLimit) {
        while (edge != last && edge->code_point < cp) ++edge;
    } else {
        edge = std::lower_bound(first, last, cp, [](const TrieEdge& e, char32_t c) { return e.code_point < c; });
    }
    if (edge == last || edge->code_point != cp || edge->child < 0) return kNoNode;
    return edge->child;
}

std::int32_t terminal_of(std::int32_t node) { return generated::kTrieNodes[node].terminal; }

}  // namespace

std::optional<EmojiId> match_exact(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int32_t node = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        utf8::Decoded d = utf8::decode(text, pos);
        if (d.length == 0) return std::nullopt;
        node = follow(node, d.code_point);
        if (node == kNoNode) return std::nullopt;
        pos += d.length;
    }
    std::int32_t terminal = terminal_of(node);
    if (terminal < 0) return std::nullopt;
    return checked_id(static_cast<std::uint64_t>(terminal));
}

std::optional<TrieMatch> match_longest_at(std::string_view text, std::size_t pos) {
    if (pos > text.size()) internal_failure("match position past the end of the text");
    if (pos < text.size() && utf8::is_continuation(static_cast<unsigned char>(text[pos])))
        internal_failure("match position inside a character");
    std::optional<TrieMatch> best;
    std::int32_t node = 0;
    std::uint64_t bytes = 0;
    std::uint64_t chars = 0;
    while (pos + bytes < text.size()) {
        // No stored sequence holds an ASCII character after its first (the
        // generator checks this), and ASCII is what most often follows an emoji.
        if (bytes > 0 && static_cast<unsigned char>(text[pos + bytes]) < 0x80) break;
        utf8::Decoded d = utf8::decode(text, pos + bytes);
        if (d.length == 0) break;
        node = follow(node, d.code_point);
        if (node == kNoNode) break;
        bytes += d.length;
        chars += 1;
        std::int32_t terminal = terminal_of(node);
        if (terminal >= 0) best = TrieMatch{checked_id(static_cast<std::uint64_t>(terminal)), bytes, chars};
    }
    return best;
}

}  // namespace scan::db

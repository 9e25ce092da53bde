/*
 * Walks the trie from the root's entry along the units of the text and answers with the record at
 * the node where the text ends.
 */
#include "database/trie.hpp"

#include "database/trie_walk.hpp"

namespace scan::db {

template <CodeUnit Unit>
std::optional<EmojiId> match_exact(std::span<const Unit> text) {
    // A text longer than the deepest path cannot match, and an empty one has no text[0] to read.
    if (text.empty() || text.size() > trie_walk::kDepth) return std::nullopt;
    const RootEntry root = root_entry(text[0]);
    std::uint32_t node = root.child();
    std::int32_t terminal = root.terminal();
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (node == 0) return std::nullopt;  // the root's entry has no child
        const trie_walk::Step step = trie_walk::step_below_root(node, text[i]);
        if (!step.found) return std::nullopt;
        node = step.node();
        terminal = step.terminal();
    }
    // A path that ends on -1 is no stored sequence, even where longer ones continue from it.
    if (terminal < 0) return std::nullopt;
    return checked_id(static_cast<std::uint64_t>(terminal));
}

#define SCAN_INSTANTIATE(Unit) template std::optional<EmojiId> match_exact(std::span<const Unit>);
SCAN_FOR_EACH_CODE_UNIT(SCAN_INSTANTIATE)
#undef SCAN_INSTANTIATE

}  // namespace scan::db

#include "database/trie.hpp"

#include "database/trie_walk.hpp"

namespace scan::db {

template <CodeUnit Unit>
std::optional<EmojiId> match_exact(std::span<const Unit> text) {
    if (text.empty() || text.size() > trie_walk::kDepth) return std::nullopt;
    std::int32_t node = 0;
    for (Unit unit : text) {
        node = trie_walk::follow(node, unit);
        if (node == trie_walk::kNoNode) return std::nullopt;
    }
    std::int32_t terminal = trie_walk::terminal_of(node);
    if (terminal < 0) return std::nullopt;
    return checked_id(static_cast<std::uint64_t>(terminal));
}

#define SCAN_INSTANTIATE(Unit) template std::optional<EmojiId> match_exact(std::span<const Unit>);
SCAN_FOR_EACH_CODE_UNIT(SCAN_INSTANTIATE)
#undef SCAN_INSTANTIATE

}  // namespace scan::db

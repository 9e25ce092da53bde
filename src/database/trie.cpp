#include "database/trie.hpp"

#include "database/trie_walk.hpp"

namespace scan::db {

template <TextUnit Unit>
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

template std::optional<EmojiId> match_exact(std::span<const std::uint8_t>);
template std::optional<EmojiId> match_exact(std::span<const std::uint16_t>);
template std::optional<EmojiId> match_exact(std::span<const std::uint32_t>);
template std::optional<EmojiId> match_exact(std::span<const char32_t>);

}  // namespace scan::db

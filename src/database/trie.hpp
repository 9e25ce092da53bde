#pragma once

// Lookups of stored emoji sequences in UTF-8 text, over the code-point trie.
// Neither lookup normalises or skips anything: a text matches only the
// sequences exactly as stored.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "database/emoji_table.hpp"

namespace scan::db {

struct TrieMatch {
    EmojiId id;
    std::uint64_t byte_len;
    std::uint64_t char_len;
};

// The record whose sequence is the whole text.
std::optional<EmojiId> match_exact(std::string_view text);

// The longest stored sequence that starts at byte position pos, which must be
// on a character boundary and at most text.size(). Reads text[pos..] only.
std::optional<TrieMatch> match_longest_at(std::string_view text, std::size_t pos);

}  // namespace scan::db

#pragma once

// Lookups of stored emoji sequences in a text of code points, over the
// code-point trie. The text is given in one of the fixed-width forms in which
// the interpreter keeps a str: one unit of 1, 2 or 4 bytes per code point.
// Neither lookup normalises or skips anything: a text matches only the
// sequences exactly as stored.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "common/code_unit.hpp"
#include "common/platform.hpp"
#include "common/result.hpp"
#include "database/emoji_starts.hpp"
#include "database/emoji_table.hpp"

namespace scan::db {

struct TrieMatch {
    EmojiId id = 0;
    std::uint32_t length = 0;  // code points; 0 for no match
};

// The record whose sequence is the whole text.
template <CodeUnit Unit>
std::optional<EmojiId> match_exact(std::span<const Unit> text);

// The longest stored sequence that starts at position pos (at most
// text.size()). Reads text[pos..] only, and at most as many code points as
// the longest stored sequence has.
template <CodeUnit Unit>
std::optional<TrieMatch> match_longest_at(std::span<const Unit> text, std::size_t pos);

// The same with length 0 for no match, for the scanner's loop.
template <CodeUnit Unit>
TrieMatch longest_match_at(std::span<const Unit> text, std::size_t pos);

// The same for a pos below text.size() whose code point's root entry is
// root, with a child: the scanner reads the entry before it walks.
template <CodeUnit Unit>
TrieMatch longest_match_from(std::span<const Unit> text, std::size_t pos, RootEntry root);

}  // namespace scan::db

// The longest match runs once per emoji of every text, so it is inline.
#include "database/trie_walk.hpp"

namespace scan::db {

template <CodeUnit Unit>
SCAN_ALWAYS_INLINE TrieMatch longest_match_from(std::span<const Unit> text, std::size_t pos, RootEntry root) {
    TrieMatch best{static_cast<EmojiId>(root.terminal()), root.terminal() >= 0 ? 1u : 0u};
    const Unit* data = text.data();
    const std::size_t size = text.size();
    // No stored sequence holds an ASCII character after its first (the
    // generator checks this), and ASCII is what most often follows an emoji.
    std::size_t at = pos + 1;
    if (at >= size || data[at] < 0x80) return best;
    std::uint32_t node = root.child();
    const std::size_t end = std::min<std::size_t>(size, pos + trie_walk::kDepth);
    for (; at < end && data[at] >= 0x80; ++at) {
        const trie_walk::Step step = trie_walk::step_below_root(node, data[at]);
        if (!step.found) break;
        node = step.node();
        const std::int32_t terminal = step.terminal();
        if (terminal >= 0) best = {static_cast<EmojiId>(terminal), static_cast<std::uint32_t>(at + 1 - pos)};
    }
    return best;
}

template <CodeUnit Unit>
SCAN_ALWAYS_INLINE TrieMatch longest_match_at(std::span<const Unit> text, std::size_t pos) {
    if (pos >= text.size()) {
        if (pos > text.size()) internal_failure("match position past the end of the text");
        return {};
    }
    RootEntry root = root_entry(text[pos]);
    if (root.child() == 0) return {};
    return longest_match_from(text, pos, root);
}

template <CodeUnit Unit>
std::optional<TrieMatch> match_longest_at(std::span<const Unit> text, std::size_t pos) {
    TrieMatch found = longest_match_at(text, pos);
    if (found.length == 0) return std::nullopt;
    return found;
}

}  // namespace scan::db

#pragma once

// One step of a walk down the code-point trie, for the lookups of trie.hpp.
// The root's edges are read from the direct table (emoji_starts.hpp); every
// edge below it is a slot of a two-choice hash table keyed by node and code
// point (generator/trie.py builds it and proves each edge in one of its two
// slots), so a step reads two slots and compares, with no search.

#include <algorithm>
#include <cstdint>

#include "common/debug_check.hpp"
#include "common/platform.hpp"
#include "database/emoji_starts.hpp"
#include "database/generated/trie_tables.hpp"

namespace scan::db::trie_walk {

inline constexpr std::size_t kDepth = generated::kTrieDepth;

// Where a step leads: whether the edge exists, and if so its node and the
// record that ends there (-1 for none).
struct Step {
    std::uint64_t slot;
    bool found;

    std::uint32_t node() const {
        return static_cast<std::uint32_t>(slot >> generated::kEdgeChildShift) &
               ((1u << (generated::kEdgeKeyShift - generated::kEdgeChildShift)) - 1);
    }
    std::int32_t terminal() const {
        return static_cast<std::int32_t>(slot & ((1u << generated::kEdgeChildShift) - 1)) - 1;
    }
};

// The step along cp from node, which is not the root. The key is node and
// code point; a unit beyond every code point becomes the largest key code
// point, which no edge has. Both slots are read, and the one that holds the
// key chosen without a branch.
SCAN_ALWAYS_INLINE Step step_below_root(std::uint32_t node, std::uint32_t cp) {
    constexpr std::uint32_t kLargest = (1u << generated::kEdgeCodePointBits) - 1;
    constexpr unsigned kDrop = 64 - generated::kEdgeSlotBits;
    const std::uint64_t key = (std::uint64_t{node} << generated::kEdgeCodePointBits) | std::min(cp, kLargest);
    const std::uint64_t one = generated::kEdgeSlots[(key * generated::kEdgeMultiplier1) >> kDrop];
    const std::uint64_t two = generated::kEdgeSlots[(key * generated::kEdgeMultiplier2) >> kDrop];
    const std::uint64_t slot = (one >> generated::kEdgeKeyShift) == key ? one : two;
    return {slot, (slot >> generated::kEdgeKeyShift) == key};
}

}  // namespace scan::db::trie_walk

#pragma once

// The characters with which a stored emoji sequence can begin. No emoji can
// start anywhere else, so text made of other characters needs no trie lookup.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/code_points.hpp"
#include "database/generated/emoji_starts.hpp"

namespace scan::db {

using generated::CodePointRange;

// The coarse sets of the scanner's block test: the first code points from
// U+0080 to U+00FF; ranges that hold every first code point from U+0100 to
// U+FFFF and the keycap mark; a range that holds every one above U+FFFF.
inline constexpr std::span<const std::uint32_t> kLatin1FirstCodePoints = generated::kLatin1FirstCodePoints;
inline constexpr std::span<const CodePointRange> kBmpStartRanges = generated::kBmpStartRanges;
inline constexpr CodePointRange kSupplementaryStartRange = generated::kSupplementaryStartRange;

// Every stored sequence that begins with an ASCII character is a keycap: one
// of these bases, maybe U+FE0F, and the keycap mark.
inline constexpr std::string_view kKeycapBases = generated::kKeycapBases;
static_assert(generated::kKeycapMark == kKeycapMark);

constexpr bool is_keycap_base(char32_t cp) { return cp == '#' || cp == '*' || (cp >= '0' && cp <= '9'); }

static_assert(
    [] {
        std::size_t bases = 0;
        for (char32_t cp = 0; cp < 0x80; ++cp) bases += is_keycap_base(cp) ? 1 : 0;
        for (std::size_t i = 0; i < kKeycapBases.size(); ++i)
            if (!is_keycap_base(static_cast<unsigned char>(kKeycapBases[i]))) return false;
        return bases == kKeycapBases.size();
    }(),
    "is_keycap_base holds exactly the keycap bases");

// The direct table of the root's edges: for cp, the node its edge leads to
// (0, the root itself, which no edge leads to, when no stored sequence begins
// with cp) and the record that ends there, so that a one-character emoji
// costs one table read.
struct RootEntry {
    std::uint32_t packed;
    std::uint32_t child() const { return packed & 0xFFFF; }
    std::int32_t terminal() const { return static_cast<std::int32_t>(packed >> 16) - 1; }  // -1 for none
};

inline RootEntry root_entry(char32_t cp) {
    if (cp >= generated::kFirstCodePointLimit) return {0};
    return {generated::kRootChildBlocks[generated::kRootChildBlockIndex[cp >> generated::kFirstCodePointBlockBits]]
                                       [cp & ((1u << generated::kFirstCodePointBlockBits) - 1)]};
}

}  // namespace scan::db

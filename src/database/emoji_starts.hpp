#pragma once

// The characters with which a stored emoji sequence can begin. No emoji can
// start anywhere else, so text made of other characters needs no trie lookup.

#include <cstddef>
#include <cstdint>

#include "database/generated/emoji_starts.hpp"

namespace scan::db {

// Whether a UTF-8 lead byte can begin a stored sequence: # * 0-9 and the lead
// bytes 0xC2, 0xE2, 0xE3, 0xF0. A continuation byte never can.
inline bool is_emoji_lead_byte(unsigned char b) { return generated::kEmojiLeadBytes[b] != 0; }

// The trie node that the root's edge for cp leads to, or 0 (the root itself,
// which no edge leads to) when no stored sequence begins with cp.
inline std::uint32_t root_child(char32_t cp) {
    if (cp >= generated::kFirstCodePointLimit) return 0;
    return generated::kRootChildBlocks[generated::kRootChildBlockIndex[cp >> generated::kFirstCodePointBlockBits]]
                                      [cp & ((1u << generated::kFirstCodePointBlockBits) - 1)];
}

// is_first_code_point for cp below U+10000, with one load.
inline bool is_bmp_first_code_point(std::uint16_t cp) {
    return (generated::kBmpFirstCodePoints[cp >> 3] >> (cp & 7)) & 1;
}

// Whether a stored sequence begins with this code point.
inline bool is_first_code_point(char32_t cp) { return root_child(cp) != 0; }

}  // namespace scan::db

"""Which characters can begin a stored emoji sequence, as compact tables.

The scanner uses them to pass over text in which no emoji can start without
asking the trie: the lead bytes, in UTF-8, of every sequence's first code point,
and, for every first code point, the trie node its edge from the root leads to
(a direct table instead of a bisection over the root's edges). The node table
is split into blocks of 256 code points; most blocks hold no first code point,
so they all share the empty block 0.
"""

import cpp_writer
from checks import expect, expect_equal

BLOCK_BITS = 8
# Every first code point lies below this; the node table covers nothing above.
LIMIT = 0x20000
# First code points of the Basic Multilingual Plane closer than this are
# merged into one range of the coarse test for 2-byte texts.
RANGE_GAP = 256




class EmojiStarts:
    def __init__(self, root_edges):
        self.child_of = dict(root_edges)  # first code point -> node
        self.first_code_points = sorted(self.child_of)
        self.lead_bytes = sorted({chr(cp).encode("utf-8")[0] for cp in self.first_code_points})
        size = 1 << BLOCK_BITS
        block_of = {}
        self.blocks = [(0,) * size]  # the empty block: 0 is the root, which no edge leads to
        self.block_index = []
        for block in range(LIMIT >> BLOCK_BITS):
            nodes = tuple(self.child_of.get((block << BLOCK_BITS) | low, 0) for low in range(size))
            if nodes not in block_of:
                block_of[nodes] = len(self.blocks)
                self.blocks.append(nodes)
            self.block_index.append(0 if not any(nodes) else block_of[nodes])
        self.bmp_ranges = []
        for cp in self.first_code_points:
            if not 0x80 <= cp < 0x10000:
                continue
            if self.bmp_ranges and cp - self.bmp_ranges[-1][1] <= RANGE_GAP:
                self.bmp_ranges[-1][1] = cp
            else:
                self.bmp_ranges.append([cp, cp])
        self.bmp_bits = bytearray(0x10000 // 8)
        for cp in self.first_code_points:
            if cp < 0x10000:
                self.bmp_bits[cp >> 3] |= 1 << (cp & 7)

    def root_child(self, cp):
        """The node of the root's edge for cp, or 0 where there is none."""
        if cp >= LIMIT:
            return 0
        return self.blocks[self.block_index[cp >> BLOCK_BITS]][cp & ((1 << BLOCK_BITS) - 1)]


def build(trie):
    root_first, _, root_count = trie.nodes[0]
    starts = EmojiStarts(trie.edges[root_first:root_first + root_count])
    expect(all(cp < LIMIT for cp in starts.first_code_points), f"every first code point lies below U+{LIMIT:X}")
    expect_equal(starts.lead_bytes, sorted(b"#*0123456789" + bytes([0xC2, 0xE2, 0xE3, 0xF0])),
                 "UTF-8 lead bytes of the first code points")
    expect_equal({cp: starts.root_child(cp) for cp in range(LIMIT) if starts.root_child(cp)}, starts.child_of,
                 "the direct table holds exactly the root's edges")
    expect(len(starts.blocks) < 256, "block numbers fit a byte")
    expect(all(any(a <= cp <= b for a, b in starts.bmp_ranges) for cp in starts.first_code_points
               if 0x80 <= cp < 0x10000), "the coarse ranges hold every BMP first code point")
    expect(len(starts.bmp_ranges) <= 8, "a handful of coarse ranges")
    expect_equal([cp for cp in range(0x10000) if starts.bmp_bits[cp >> 3] >> (cp & 7) & 1],
                 [cp for cp in starts.first_code_points if cp < 0x10000], "the BMP bitmap holds the first code points")
    expect(max(starts.child_of.values()) < 1 << 16, "node numbers fit 16 bits")
    # In a str whose characters all lie below U+0100 an emoji can start only at
    # these two; the keycaps need U+20E3 and the other forms U+FE0F.
    expect_equal([cp for cp in starts.first_code_points if 0x80 <= cp < 0x100], [0xA9, 0xAE],
                 "first code points between U+0080 and U+00FF")
    return starts


def emit(starts, sources):
    lead = [1 if b in starts.lead_bytes else 0 for b in range(256)]
    header = cpp_writer.source_comment(sources) + f"""
#pragma once

#include <cstdint>

namespace scan::db::generated {{

inline constexpr std::uint32_t kFirstCodePointLimit = 0x{LIMIT:X};
inline constexpr std::uint32_t kFirstCodePointBlockBits = {BLOCK_BITS};
inline constexpr std::uint32_t kFirstCodePointBlockCount = {len(starts.blocks)};

struct BmpRange {{
    std::uint16_t first;
    std::uint16_t last;
}};

// Ranges that hold every first code point from U+0080 to U+FFFF (and other
// code points between them): the coarse test for a text of 2-byte characters.
inline constexpr BmpRange kBmpFirstCodePointRanges[] = {{
{cpp_writer.struct_rows((("0x%04X" % a, "0x%04X" % b) for a, b in starts.bmp_ranges), 4)}
}};

// Bit cp is set when a stored sequence begins with cp, for cp in the Basic
// Multilingual Plane: one load where a text of 2-byte characters is tested.
extern const std::uint8_t kBmpFirstCodePoints[0x10000 / 8];

// 1 for the UTF-8 lead bytes with which a stored sequence can begin.
extern const std::uint8_t kEmojiLeadBytes[256];

// Entry (cp & 255) of block kRootChildBlockIndex[cp >> 8] is the trie node that
// the root's edge for cp leads to, or 0 when no stored sequence begins with
// cp; block 0 is empty.
extern const std::uint8_t kRootChildBlockIndex[kFirstCodePointLimit >> kFirstCodePointBlockBits];
extern const std::uint16_t kRootChildBlocks[kFirstCodePointBlockCount][1u << kFirstCodePointBlockBits];

}}  // namespace scan::db::generated
"""
    blocks = "\n".join("    {\n" + cpp_writer.integer_rows(block, 16) + "\n    }," for block in starts.blocks)
    body = cpp_writer.source_comment(sources) + f"""
#include "database/generated/emoji_starts.hpp"

namespace scan::db::generated {{

const std::uint8_t kEmojiLeadBytes[256] = {{
{cpp_writer.integer_rows(lead, 32)}
}};

const std::uint8_t kBmpFirstCodePoints[0x10000 / 8] = {{
{cpp_writer.integer_rows(starts.bmp_bits, 32)}
}};

const std::uint8_t kRootChildBlockIndex[kFirstCodePointLimit >> kFirstCodePointBlockBits] = {{
{cpp_writer.integer_rows(starts.block_index, 32)}
}};

const std::uint16_t kRootChildBlocks[kFirstCodePointBlockCount][1u << kFirstCodePointBlockBits] = {{
{blocks}
}};

}}  // namespace scan::db::generated
"""
    return {"emoji_starts.hpp": header, "emoji_starts.cpp": body}

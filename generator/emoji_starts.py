"""Which characters can begin a stored emoji sequence, as compact tables.

The scanner uses them to pass over text in which no emoji can start without
asking the trie. Its block test stops at the few characters that may begin a
sequence: the two Latin-1 first code points, a handful of coarse ranges that
hold every other first code point, and the keycap mark U+20E3, which stands
for the ASCII keycap bases (every sequence that begins with an ASCII character
is a keycap: base, maybe U+FE0F, then U+20E3, so a base needs no test of its
own). For every first code point the tables also give the trie node its edge
from the root leads to (a direct table instead of a bisection over the root's
edges). The node table is split into blocks of 256 code points; most blocks
hold no first code point, so they all share the empty block 0.
"""

import cpp_writer
from checks import expect, expect_equal

BLOCK_BITS = 8
# Every first code point lies below this; the node table covers nothing above.
LIMIT = 0x20000
# First code points above U+00FF closer than this are merged into one range
# of the coarse block test.
BMP_RANGE_GAP = 256
SUPPLEMENTARY_RANGE_GAP = 0x400
KEYCAP_MARK = 0x20E3
VS16 = 0xFE0F
KEYCAP_BASES = "#*0123456789"



def merged(code_points, gap):
    ranges = []
    for cp in code_points:
        if ranges and cp - ranges[-1][1] <= gap:
            ranges[-1][1] = cp
        else:
            ranges.append([cp, cp])
    return ranges


def sequences_below(trie, node, prefix=()):
    """Every stored sequence whose path from the root passes through node."""
    first, terminal, count = trie.nodes[node]
    if terminal >= 0:
        yield prefix
    for cp, child in trie.edges[first:first + count]:
        yield from sequences_below(trie, child, prefix + (cp,))


def root_entry(node, terminal):
    """A direct-table entry: the node in the low 16 bits, the record that ends
    there plus one (0 for none) in the high 16 bits."""
    return node | (terminal + 1) << 16


class EmojiStarts:
    def __init__(self, root_edges, terminals):
        self.child_of = dict(root_edges)  # first code point -> node
        self.first_code_points = sorted(self.child_of)
        self.entry_of = {cp: root_entry(node, terminals[node]) for cp, node in self.child_of.items()}
        size = 1 << BLOCK_BITS
        block_of = {}
        self.blocks = [(0,) * size]  # the empty block: 0 is the root, which no edge leads to
        self.block_index = []
        for block in range(LIMIT >> BLOCK_BITS):
            nodes = tuple(self.entry_of.get((block << BLOCK_BITS) | low, 0) for low in range(size))
            if nodes not in block_of:
                block_of[nodes] = len(self.blocks)
                self.blocks.append(nodes)
            self.block_index.append(0 if not any(nodes) else block_of[nodes])
        self.latin1 = [cp for cp in self.first_code_points if 0x80 <= cp < 0x100]
        self.bmp_ranges = merged([cp for cp in self.first_code_points if 0x100 <= cp < 0x10000], BMP_RANGE_GAP)
        self.supplementary_ranges = merged([cp for cp in self.first_code_points if cp >= 0x10000],
                                           SUPPLEMENTARY_RANGE_GAP)

    def root_entry(self, cp):
        """The direct-table entry of cp, or 0 where the root has no edge for cp."""
        if cp >= LIMIT:
            return 0
        return self.blocks[self.block_index[cp >> BLOCK_BITS]][cp & ((1 << BLOCK_BITS) - 1)]


def build(trie):
    root_first, _, root_count = trie.nodes[0]
    starts = EmojiStarts(trie.edges[root_first:root_first + root_count], [node[1] for node in trie.nodes])
    expect(all(cp < LIMIT for cp in starts.first_code_points), f"every first code point lies below U+{LIMIT:X}")
    ascii_starts = [cp for cp in starts.first_code_points if cp < 0x80]
    expect_equal("".join(map(chr, ascii_starts)), "".join(sorted(KEYCAP_BASES)), "ASCII first code points")
    for cp, child in trie.edges[root_first:root_first + root_count]:
        if cp >= 0x80:
            continue
        shapes = sorted(sequences_below(trie, child, (cp,)))
        expect_equal(shapes, [(cp, KEYCAP_MARK), (cp, VS16, KEYCAP_MARK)],
                     f"the sequences that begin with {chr(cp)!r} are its two keycaps")
    expect_equal({cp: starts.root_entry(cp) & 0xFFFF for cp in range(LIMIT) if starts.root_entry(cp)},
                 starts.child_of, "the direct table holds exactly the root's edges")
    expect(all((starts.root_entry(cp) >> 16) - 1 == trie.nodes[node][1] for cp, node in starts.child_of.items()),
           "the direct table holds the record that ends at each child of the root")
    expect(len(trie.nodes) < 1 << 16 and all(terminal + 1 < 1 << 16 for _, terminal, _ in trie.nodes),
           "nodes and records fit the 16-bit halves of a direct-table entry")
    expect(len(starts.blocks) < 256, "block numbers fit a byte")
    in_ranges = lambda cp, ranges: any(a <= cp <= b for a, b in ranges)  # noqa: E731
    expect(all(in_ranges(cp, starts.bmp_ranges) for cp in starts.first_code_points if 0x100 <= cp < 0x10000),
           "the coarse ranges hold every first code point from U+0100 to U+FFFF")
    expect(all(in_ranges(cp, starts.supplementary_ranges) for cp in starts.first_code_points if cp >= 0x10000),
           "the coarse ranges hold every first code point above U+FFFF")
    expect(in_ranges(KEYCAP_MARK, starts.bmp_ranges), "the keycap mark lies in a coarse range")
    expect(not in_ranges(VS16, starts.bmp_ranges), "the variation selectors lie outside the coarse ranges")
    expect(len(starts.bmp_ranges) <= 6, "a handful of coarse ranges below U+10000")
    expect_equal(len(starts.supplementary_ranges), 1, "coarse ranges above U+FFFF")
    expect(max(starts.child_of.values()) < 1 << 16, "node numbers fit 16 bits")
    # In a str whose characters all lie below U+0100 an emoji can start only at
    # these two; the keycaps need U+20E3 and the other forms U+FE0F.
    expect_equal(starts.latin1, [0xA9, 0xAE], "first code points between U+0080 and U+00FF")
    expect_equal(KEYCAP_BASES, "#*0123456789", "the keycap bases that the scanner tests by value")
    return starts


def emit(starts, sources):
    header = cpp_writer.source_comment(sources) + f"""
#pragma once

#include <cstdint>

namespace scan::db::generated {{

inline constexpr std::uint32_t kFirstCodePointLimit = 0x{LIMIT:X};
inline constexpr std::uint32_t kFirstCodePointBlockBits = {BLOCK_BITS};
inline constexpr std::uint32_t kFirstCodePointBlockCount = {len(starts.blocks)};

struct CodePointRange {{
    std::uint32_t first;
    std::uint32_t last;
}};

// The two first code points from U+0080 to U+00FF; below U+0080 only the
// keycap bases begin a sequence.
inline constexpr std::uint32_t kLatin1FirstCodePoints[] = {{{", ".join("0x%02X" % cp for cp in starts.latin1)}}};

// Ranges that hold every first code point from U+0100 to U+FFFF, and the keycap
// mark U+{KEYCAP_MARK:04X} (and other code points between them): the coarse
// block test of the scanner.
inline constexpr CodePointRange kBmpStartRanges[] = {{
{cpp_writer.struct_rows((("0x%04X" % a, "0x%04X" % b) for a, b in starts.bmp_ranges), 4)}
}};

// The same for the first code points above U+FFFF.
inline constexpr CodePointRange kSupplementaryStartRange = {{{", ".join("0x%05X" % v for v in starts.supplementary_ranges[0])}}};

// Every stored sequence that begins with one of these ASCII characters is a
// keycap: the character, maybe U+FE0F, and U+{KEYCAP_MARK:04X}; no other begins
// with an ASCII character.
inline constexpr char kKeycapBases[] = "{KEYCAP_BASES}";
inline constexpr std::uint32_t kKeycapMark = 0x{KEYCAP_MARK:04X};

// Entry (cp & 255) of block kRootChildBlockIndex[cp >> 8] holds, in its low
// 16 bits, the trie node that the root's edge for cp leads to, and in its
// high 16 bits the record that ends at that node plus one (0 for none); the
// entry is 0 when no stored sequence begins with cp. Block 0 is empty.
extern const std::uint8_t kRootChildBlockIndex[kFirstCodePointLimit >> kFirstCodePointBlockBits];
extern const std::uint32_t kRootChildBlocks[kFirstCodePointBlockCount][1u << kFirstCodePointBlockBits];

}}  // namespace scan::db::generated
"""
    blocks = "\n".join("    {\n" + cpp_writer.integer_rows(block, 16) + "\n    }," for block in starts.blocks)
    body = cpp_writer.source_comment(sources) + f"""
#include "database/generated/emoji_starts.hpp"

namespace scan::db::generated {{

const std::uint8_t kRootChildBlockIndex[kFirstCodePointLimit >> kFirstCodePointBlockBits] = {{
{cpp_writer.integer_rows(starts.block_index, 32)}
}};

const std::uint32_t kRootChildBlocks[kFirstCodePointBlockCount][1u << kFirstCodePointBlockBits] = {{
{blocks}
}};

}}  // namespace scan::db::generated
"""
    return {"emoji_starts.hpp": header, "emoji_starts.cpp": body}

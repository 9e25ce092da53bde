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

from . import cpp_writer, facts
from .checks import expect, expect_equal
from .code_points import KEYCAP_BASES, KEYCAP_MARK, VS16
from .data_files import EMOJI_SOURCES

BLOCK_BITS = 8
# Every first code point lies below this; the node table covers nothing above.
LIMIT = 0x20000
# First code points above U+00FF closer than this are merged into one range
# of the coarse block test.
BMP_RANGE_GAP = 256
SUPPLEMENTARY_RANGE_GAP = 0x400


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
    for cp, child in trie.edges[first : first + count]:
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
        self.supplementary_ranges = merged(
            [cp for cp in self.first_code_points if cp >= 0x10000], SUPPLEMENTARY_RANGE_GAP
        )

    def root_entry(self, cp):
        """The direct-table entry of cp, or 0 where the root has no edge for cp."""
        if cp >= LIMIT:
            return 0
        return self.blocks[self.block_index[cp >> BLOCK_BITS]][cp & ((1 << BLOCK_BITS) - 1)]


def build(trie):
    root_first, _, root_count = trie.nodes[0]
    starts = EmojiStarts(trie.edges[root_first : root_first + root_count], [node[1] for node in trie.nodes])
    expect(all(cp < LIMIT for cp in starts.first_code_points), f"every first code point lies below U+{LIMIT:X}")
    ascii_starts = [cp for cp in starts.first_code_points if cp < 0x80]
    expect_equal("".join(map(chr, ascii_starts)), "".join(sorted(KEYCAP_BASES)), "ASCII first code points")
    # The column rows are read between their ASCII start and end on the strength of this.
    for cp, child in trie.edges[root_first : root_first + root_count]:
        for sequence in sequences_below(trie, child, (cp,)):
            expect(
                all(c >= 0x80 for c in sequence[1:]),
                f"every stored sequence holds ASCII only first: {' '.join(f'{c:04X}' for c in sequence)}",
            )
    for cp, child in trie.edges[root_first : root_first + root_count]:
        if cp >= 0x80:
            continue
        shapes = sorted(sequences_below(trie, child, (cp,)))
        expect_equal(
            shapes,
            [(cp, KEYCAP_MARK), (cp, VS16, KEYCAP_MARK)],
            f"the sequences that begin with {chr(cp)!r} are its two keycaps",
        )
    expect_equal(
        {cp: starts.root_entry(cp) & 0xFFFF for cp in range(LIMIT) if starts.root_entry(cp)},
        starts.child_of,
        "the direct table holds exactly the root's edges",
    )
    expect(
        all((starts.root_entry(cp) >> 16) - 1 == trie.nodes[node][1] for cp, node in starts.child_of.items()),
        "the direct table holds the record that ends at each child of the root",
    )
    expect(
        len(trie.nodes) < 1 << 16 and all(terminal + 1 < 1 << 16 for _, terminal, _ in trie.nodes),
        "nodes and records fit the 16-bit halves of a direct-table entry",
    )
    expect(len(starts.blocks) < 256, "block numbers fit a byte")
    in_ranges = lambda cp, ranges: any(a <= cp <= b for a, b in ranges)  # noqa: E731
    expect(
        all(in_ranges(cp, starts.bmp_ranges) for cp in starts.first_code_points if 0x100 <= cp < 0x10000),
        "the coarse ranges hold every first code point from U+0100 to U+FFFF",
    )
    expect(
        all(in_ranges(cp, starts.supplementary_ranges) for cp in starts.first_code_points if cp >= 0x10000),
        "the coarse ranges hold every first code point above U+FFFF",
    )
    expect(in_ranges(KEYCAP_MARK, starts.bmp_ranges), "the keycap mark lies in a coarse range")
    expect(not in_ranges(VS16, starts.bmp_ranges), "the variation selectors lie outside the coarse ranges")
    expect(len(starts.bmp_ranges) <= facts.MOST_BMP_START_RANGES, "a handful of coarse ranges below U+10000")
    expect_equal(len(starts.supplementary_ranges), facts.SUPPLEMENTARY_START_RANGES, "coarse ranges above U+FFFF")
    expect(max(starts.child_of.values()) < 1 << 16, "node numbers fit 16 bits")
    expect_equal(starts.latin1, facts.LATIN1_FIRST_CODE_POINTS, "first code points between U+0080 and U+00FF")
    return starts


def _hex_range(first, last, digits):
    return cpp_writer.hex_number(first, digits), cpp_writer.hex_number(last, digits)


# The comments of the generated header, line by line.
_LATIN1_NOTE = """The two first code points from U+0080 to U+00FF; below U+0080 only the
keycap bases begin a sequence."""
_BMP_NOTE = f"""Ranges that hold every first code point from U+0100 to U+FFFF, and the keycap
mark U+{KEYCAP_MARK:04X} (and other code points between them): the coarse
block test of the scanner."""
_SUPPLEMENTARY_NOTE = "The same for the first code points above U+FFFF."
_KEYCAP_NOTE = f"""Every stored sequence that begins with one of these ASCII characters is a
keycap: the character, maybe U+FE0F, and U+{KEYCAP_MARK:04X}; no other begins
with an ASCII character."""
_ROOT_CHILD_NOTE = """Entry (cp & 255) of block kRootChildBlockIndex[cp >> 8] holds, in its low
16 bits, the trie node that the root's edge for cp leads to, and in its
high 16 bits the record that ends at that node plus one (0 for none); the
entry is 0 when no stored sequence begins with cp. Block 0 is empty."""


def emit(starts):
    limit, bits, blocks = "kFirstCodePointLimit", "kFirstCodePointBlockBits", "kFirstCodePointBlockCount"
    index_extent, block_extent = cpp_writer.shift_right(limit, bits), cpp_writer.power_of_two(bits)
    return cpp_writer.header_and_source(
        "emoji_starts",
        EMOJI_SOURCES,
        [],
        [
            [
                cpp_writer.constant(limit, cpp_writer.hex_number(LIMIT)),
                cpp_writer.constant(bits, BLOCK_BITS),
                cpp_writer.constant(blocks, len(starts.blocks)),
            ],
            cpp_writer.struct("CodePointRange", [("std::uint32_t", "first"), ("std::uint32_t", "last")]),
            cpp_writer.constant_array(
                "kLatin1FirstCodePoints", [cpp_writer.hex_number(cp, 2) for cp in starts.latin1], note=_LATIN1_NOTE
            ),
            cpp_writer.constant_array(
                "kBmpStartRanges",
                [_hex_range(a, b, 4) for a, b in starts.bmp_ranges],
                type="CodePointRange",
                per_line=4,
                note=_BMP_NOTE,
            ),
            cpp_writer.constant(
                "kSupplementaryStartRange",
                _hex_range(*starts.supplementary_ranges[0], 5),
                type="CodePointRange",
                note=_SUPPLEMENTARY_NOTE,
            ),
            [
                cpp_writer.constant_string("kKeycapBases", KEYCAP_BASES, note=_KEYCAP_NOTE),
                cpp_writer.constant("kKeycapMark", cpp_writer.hex_number(KEYCAP_MARK, 4)),
            ],
            [
                cpp_writer.declaration("std::uint8_t", "kRootChildBlockIndex", index_extent, note=_ROOT_CHILD_NOTE),
                cpp_writer.declaration("std::uint32_t", "kRootChildBlocks", blocks, block_extent),
            ],
        ],
        [
            cpp_writer.array("std::uint8_t", "kRootChildBlockIndex", [index_extent], starts.block_index, 32),
            cpp_writer.nested_array("std::uint32_t", "kRootChildBlocks", [blocks, block_extent], starts.blocks, 16),
        ],
    )

"""The code-point trie over every record's sequence.

Nodes are numbered breadth first from the root, the children of a node by
increasing code point, and edges are written in the same order, so edge k leads
to node k + 1 and each node's edges are one sorted, contiguous run.

The runtime reads the root's edges from the direct table of emoji_starts.py.
Every edge below the root is a slot of a two-choice hash table: its key
(node << 21 | code point) has two slots, the top EDGE_SLOT_BITS bits of the key
times each of the two multipliers, and it lies in one of them, so a step of
the walk reads both and compares, with no search and no branch but the one
that ends the walk. A slot packs key << 30 | child << 15 | (terminal + 1); an
empty slot is all ones, whose key (node 2^13 - 1, code point 0x1FFFFF) no
lookup makes. The same arithmetic is in src/database/trie_walk.hpp; the two
must agree bit for bit.
"""

from collections import deque

from . import cpp_writer, facts
from .checks import expect, expect_equal
from .data_files import EMOJI_SOURCES


class Trie:
    def __init__(self, nodes, edges):
        self.nodes = nodes  # (first_edge, terminal, edge_count)
        self.edges = edges  # (code_point, child)


def build(records):
    children = [{}]
    terminal = [-1]
    for eid, record in enumerate(records):
        node = 0
        for cp in record.code_points:
            nxt = children[node].get(cp)
            if nxt is None:
                nxt = len(children)
                children[node][cp] = nxt
                children.append({})
                terminal.append(-1)
            node = nxt
        expect(terminal[node] == -1, f"record {eid} is the only terminal of its node")
        terminal[node] = eid

    # Breadth-first renumbering.
    order = []
    number = {0: 0}
    queue = deque([0])
    while queue:
        old = queue.popleft()
        order.append(old)
        for cp in sorted(children[old]):
            child = children[old][cp]
            number[child] = len(number)
            queue.append(child)
    nodes, edges = [], []
    for old in order:
        kids = sorted(children[old].items())
        nodes.append((len(edges), terminal[old], len(kids)))
        edges.extend((cp, number[child]) for cp, child in kids)
    trie = Trie(nodes, edges)
    check(trie, records)
    return trie


def _depths(trie):
    depth = [0] * len(trie.nodes)
    for n, (first, _, count) in enumerate(trie.nodes):
        for _, child in trie.edges[first : first + count]:
            depth[child] = depth[n] + 1
    return depth


def check(trie, records):
    nodes, edges = trie.nodes, trie.edges
    # The lookups stop at an ASCII character after the first without reading the trie.
    expect(
        all(cp >= 0x80 for r in records for cp in r.code_points[1:]),
        "no stored sequence holds an ASCII character after its first",
    )
    expect_equal(len(nodes), facts.TRIE_NODES, "trie nodes")
    expect_equal(len(edges), facts.TRIE_EDGES, "trie edges")
    for k, (_, child) in enumerate(edges):
        expect_equal(child, k + 1, f"edge {k} leads to node k + 1")
    running = 0
    for n, (first, term, count) in enumerate(nodes):
        expect_equal(first, running, f"first_edge of node {n} is the running edge count")
        running += count
        run = [cp for cp, _ in edges[first : first + count]]
        expect(run == sorted(set(run)), f"edges of node {n} strictly increase")
        expect(count > 0 or term >= 0, f"leaf {n} is terminal")
    terminals = sorted(t for _, t, _ in nodes if t >= 0)
    expect_equal(terminals, list(range(len(records))), "every record is the terminal of exactly one node")
    expect_equal(
        sum(1 for _, t, c in nodes if t >= 0 and c > 0), facts.TERMINALS_WITH_CHILDREN, "terminal nodes with children"
    )
    expect_equal(sum(1 for _, t, _ in nodes if t < 0), facts.NON_TERMINAL_NODES, "non-terminal nodes")
    root_first, _, root_count = nodes[0]
    expect_equal(root_count, facts.ROOT_EDGES, "edges of the root")
    expect_equal(
        max(c for _, _, c in nodes[1:]), facts.MOST_EDGES_BELOW_ROOT, "most edges of a node other than the root"
    )
    non_terminal_roots = sorted(cp for cp, child in edges[root_first : root_first + root_count] if nodes[child][1] < 0)
    expect_equal(non_terminal_roots, facts.NON_TERMINAL_ROOT_CHILDREN, "non-terminal children of the root")
    expect_equal(max(_depths(trie)), facts.TRIE_DEPTH, "depth of the trie")
    # Every record's sequence leads to its own terminal.
    for eid, record in enumerate(records):
        node = 0
        for cp in record.code_points:
            first, _, count = nodes[node]
            node = dict(edges[first : first + count])[cp]
        expect_equal(nodes[node][1], eid, f"the path of record {eid} ends at its terminal")


MASK64 = (1 << 64) - 1
EDGE_SLOT_BITS = 14
EDGE_MULTIPLIERS = (0x9E3779B97F4A7C15, 0xC2B2AE3D27D4EB4F)
EMPTY_SLOT = MASK64
KEY_SHIFT, CHILD_SHIFT = 30, 15
CODE_POINT_BITS, NODE_BITS = 21, 13
MAX_KICKS = 1000


def edge_key(node, cp):
    return node << CODE_POINT_BITS | cp


def edge_slot_numbers(key):
    return tuple(((key * m) & MASK64) >> (64 - EDGE_SLOT_BITS) for m in EDGE_MULTIPLIERS)


def edge_slots(trie):
    """The two-choice table of the edges below the root: one packed value a slot."""
    nodes, edges = trie.nodes, trie.edges
    expect(len(nodes) < (1 << NODE_BITS) - 1, f"node numbers fit {NODE_BITS} bits, below the empty slot's node")
    expect(len(nodes) < 1 << (KEY_SHIFT - CHILD_SHIFT), "a child fits its field")
    expect(max(t for _, t, _ in nodes) + 1 < 1 << CHILD_SHIFT, "a terminal + 1 fits its field")
    expect(max(cp for cp, _ in edges) <= 0x10FFFF, "every edge's code point fits its field")
    slots = [EMPTY_SLOT] * (1 << EDGE_SLOT_BITS)
    for node in range(1, len(nodes)):
        first, _, count = nodes[node]
        for cp, child in edges[first : first + count]:
            entry = edge_key(node, cp) << KEY_SHIFT | child << CHILD_SHIFT | (nodes[child][1] + 1)
            at = edge_slot_numbers(entry >> KEY_SHIFT)[0]
            for _ in range(MAX_KICKS):
                one, two = edge_slot_numbers(entry >> KEY_SHIFT)
                if slots[one] == EMPTY_SLOT:
                    slots[one], entry = entry, None
                    break
                if slots[two] == EMPTY_SLOT:
                    slots[two], entry = entry, None
                    break
                # Evict from the slot the entry did not come from.
                at = two if at == one else one
                slots[at], entry = entry, slots[at]
            expect(entry is None, f"the edge slots hold every edge below the root ({MAX_KICKS} evictions at most)")
    check_edge_slots(trie, slots)
    return slots


def find_edge(slots, node, cp):
    """The (child, terminal) along cp from node, or None; the lookup of the runtime."""
    key = edge_key(node, min(cp, (1 << CODE_POINT_BITS) - 1))
    one, two = (slots[n] for n in edge_slot_numbers(key))
    entry = one if one >> KEY_SHIFT == key else two
    if entry >> KEY_SHIFT != key:
        return None
    return (entry >> CHILD_SHIFT) & ((1 << (KEY_SHIFT - CHILD_SHIFT)) - 1), (entry & ((1 << CHILD_SHIFT) - 1)) - 1


def check_edge_slots(trie, slots):
    nodes, edges = trie.nodes, trie.edges
    below_root = len(edges) - nodes[0][2]
    expect_equal(sum(1 for s in slots if s != EMPTY_SLOT), below_root, "occupied edge slots")
    expect(below_root * 2 <= len(slots), "the edge slots are at most half full")
    for node in range(1, len(nodes)):
        first, _, count = nodes[node]
        children = dict(edges[first : first + count])
        for cp, child in children.items():
            expect_equal(find_edge(slots, node, cp), (child, nodes[child][1]), f"edge slot of node {node} along {cp:X}")
        # Near misses: the code points next to each edge's, and one beyond every code point.
        for cp in {c + d for c in children for d in (-1, 1)} | {0x110000, 0xFFFFFFFF}:
            if cp not in children and cp >= 0:
                expect(find_edge(slots, node, cp) is None, f"no edge slot of node {node} along {cp:X}")


def emit(trie):
    nodes, edges, slots = "kTrieNodeCount", "kTrieEdgeCount", "kEdgeSlotCount"
    table = edge_slots(trie)
    return cpp_writer.header_and_source(
        "trie_tables",
        EMOJI_SOURCES,
        [],
        [
            [
                cpp_writer.constant(nodes, len(trie.nodes)),
                cpp_writer.constant(edges, len(trie.edges)),
                cpp_writer.constant("kTrieDepth", max(_depths(trie))),
                cpp_writer.constant("kEdgeSlotBits", EDGE_SLOT_BITS),
                cpp_writer.constant(slots, len(table)),
                cpp_writer.constant("kEdgeMultiplier1", cpp_writer.hex_number(EDGE_MULTIPLIERS[0]), "std::uint64_t"),
                cpp_writer.constant("kEdgeMultiplier2", cpp_writer.hex_number(EDGE_MULTIPLIERS[1]), "std::uint64_t"),
                cpp_writer.constant("kEdgeKeyShift", KEY_SHIFT),
                cpp_writer.constant("kEdgeChildShift", CHILD_SHIFT),
                cpp_writer.constant("kEdgeCodePointBits", CODE_POINT_BITS),
            ],
            [cpp_writer.declaration("std::uint64_t", "kEdgeSlots", slots)],
        ],
        [
            cpp_writer.array(
                "std::uint64_t",
                "kEdgeSlots",
                [slots],
                [cpp_writer.hex_number(v) for v in table],
                4,
                note="key << kEdgeKeyShift | child << kEdgeChildShift | (terminal + 1); all ones for none.",
            ),
        ],
    )

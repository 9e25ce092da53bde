"""The code-point trie over every record's sequence.

Nodes are numbered breadth first from the root, the children of a node by
increasing code point, and edges are written in the same order, so edge k leads
to node k + 1 and each node's edges are one sorted, contiguous run.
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


def emit(trie):
    nodes, edges = "kTrieNodeCount", "kTrieEdgeCount"
    return cpp_writer.header_and_source(
        "trie_tables",
        EMOJI_SOURCES,
        ["database/layout.hpp"],
        [
            [
                cpp_writer.constant(nodes, len(trie.nodes)),
                cpp_writer.constant(edges, len(trie.edges)),
                cpp_writer.constant("kTrieDepth", max(_depths(trie))),
            ],
            [
                cpp_writer.declaration("TrieNode", "kTrieNodes", nodes),
                cpp_writer.declaration("TrieEdge", "kTrieEdges", edges),
            ],
        ],
        [
            cpp_writer.array(
                "TrieNode",
                "kTrieNodes",
                [nodes],
                trie.nodes,
                6,
                note="{first_edge, terminal, edge_count}, breadth first from the root.",
            ),
            cpp_writer.array(
                "TrieEdge",
                "kTrieEdges",
                [edges],
                [(cpp_writer.hex_number(cp), child) for cp, child in trie.edges],
                4,
                note="{code_point, child}; edge k leads to node k + 1.",
            ),
        ],
    )

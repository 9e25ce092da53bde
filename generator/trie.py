"""The code-point trie over every record's sequence.

Nodes are numbered breadth first from the root, the children of a node by
increasing code point, and edges are written in the same order, so edge k leads
to node k + 1 and each node's edges are one sorted, contiguous run.
"""

from collections import deque

import cpp_writer
from checks import expect, expect_equal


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
        for _, child in trie.edges[first:first + count]:
            depth[child] = depth[n] + 1
    return depth


def check(trie, records):
    nodes, edges = trie.nodes, trie.edges
    # The lookups stop at an ASCII character after the first without reading the trie.
    expect(all(cp >= 0x80 for r in records for cp in r.code_points[1:]),
           "no stored sequence holds an ASCII character after its first")
    expect_equal(len(nodes), 6138, "trie nodes")
    expect_equal(len(edges), 6137, "trie edges")
    for k, (_, child) in enumerate(edges):
        expect_equal(child, k + 1, f"edge {k} leads to node k + 1")
    running = 0
    for n, (first, term, count) in enumerate(nodes):
        expect_equal(first, running, f"first_edge of node {n} is the running edge count")
        running += count
        run = [cp for cp, _ in edges[first:first + count]]
        expect(run == sorted(set(run)), f"edges of node {n} strictly increase")
        expect(count > 0 or term >= 0, f"leaf {n} is terminal")
    terminals = sorted(t for _, t, _ in nodes if t >= 0)
    expect_equal(terminals, list(range(len(records))), "every record is the terminal of exactly one node")
    expect_equal(sum(1 for _, t, c in nodes if t >= 0 and c > 0), 1526, "terminal nodes with children")
    expect_equal(sum(1 for _, t, _ in nodes if t < 0), 913, "non-terminal nodes")
    root_first, _, root_count = nodes[0]
    expect_equal(root_count, 1438, "edges of the root")
    expect_equal(max(c for _, _, c in nodes[1:]), 30, "most edges of a node other than the root")
    non_terminal_roots = sorted(cp for cp, child in edges[root_first:root_first + root_count] if nodes[child][1] < 0)
    expect_equal(non_terminal_roots, sorted([ord(c) for c in "#*0123456789"] + list(range(0x1F1E6, 0x1F200))),
                 "non-terminal children of the root")
    expect_equal(max(_depths(trie)), 10, "depth of the trie")
    # Every record's sequence leads to its own terminal.
    for eid, record in enumerate(records):
        node = 0
        for cp in record.code_points:
            first, _, count = nodes[node]
            node = dict(edges[first:first + count])[cp]
        expect_equal(nodes[node][1], eid, f"the path of record {eid} ends at its terminal")


def emit(trie, sources):
    root_first, _, root_count = trie.nodes[0]
    header = cpp_writer.source_comment(sources) + f"""
#pragma once

#include <cstdint>

#include "database/layout.hpp"

namespace scan::db::generated {{

inline constexpr std::uint32_t kTrieNodeCount = {len(trie.nodes)};
inline constexpr std::uint32_t kTrieEdgeCount = {len(trie.edges)};
inline constexpr std::uint32_t kTrieDepth = {max(_depths(trie))};

extern const TrieNode kTrieNodes[kTrieNodeCount];
extern const TrieEdge kTrieEdges[kTrieEdgeCount];

}}  // namespace scan::db::generated
"""
    body = cpp_writer.source_comment(sources) + f"""
#include "database/generated/trie_tables.hpp"

namespace scan::db::generated {{

// {{first_edge, terminal, edge_count}}, breadth first from the root.
const TrieNode kTrieNodes[kTrieNodeCount] = {{
{cpp_writer.struct_rows(trie.nodes, 6)}
}};

// {{code_point, child}}; edge k leads to node k + 1.
const TrieEdge kTrieEdges[kTrieEdgeCount] = {{
{cpp_writer.struct_rows(("0x%X" % cp, child) for cp, child in trie.edges)}
}};

}}  // namespace scan::db::generated
"""
    return {"trie_tables.hpp": header, "trie_tables.cpp": body}

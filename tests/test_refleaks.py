"""Total reference and block counts stay flat over repeated calls, as CPython's `-R 3:3` has it.

Only a debug interpreter counts every reference (sys.gettotalrefcount), so only there can a
reference leaked or released once too often be seen even on an immortal-free path that the
other reference tests do not watch. tools/test-refleaks runs this file on Debian's debug builds
(SCAN_REFLEAK_RUN=1 there makes an interpreter without the counts a failure); elsewhere it skips.

Each case is called REPEATS times per run: WARMUPS runs to fill the interpreter's caches, then
RUNS runs. A count that moves in every measured run, up or down, is a leak or a reference
released once too often; one that moves in some runs only is the interpreter's own noise, as
CPython's refleak check has it.
"""

import gc
import os
import sys

import pytest

from test_references import CASES, case_id, repeat

WARMUPS = 3
RUNS = 3
REPEATS = 20

if not hasattr(sys, "gettotalrefcount"):
    if os.environ.get("SCAN_REFLEAK_RUN") == "1":
        raise RuntimeError(f"{sys.executable} is no debug build: it has no sys.gettotalrefcount")
    pytest.skip("needs a debug interpreter (sys.gettotalrefcount)", allow_module_level=True)

_clear_caches = getattr(sys, "_clear_internal_caches", None) or sys._clear_type_cache


def count_deltas(call):
    """The deltas of the total references and of the allocated blocks over each measured run."""
    # Every run does the same work, the bookkeeping included: the counts of the run before are
    # replaced, not kept, and the deltas are kept as the one int object of each value.
    pool = {}
    references = [0] * RUNS
    blocks = [0] * RUNS
    references_before = blocks_before = 0
    for run in range(-1, WARMUPS + RUNS):
        if run >= 0:
            repeat(call, REPEATS)
        gc.collect()
        _clear_caches()
        references_after = sys.gettotalrefcount()
        blocks_after = sys.getallocatedblocks()
        if run >= WARMUPS:
            delta = references_after - references_before
            references[run - WARMUPS] = pool.setdefault(delta, delta)
            delta = blocks_after - blocks_before
            blocks[run - WARMUPS] = pool.setdefault(delta, delta)
        references_before, blocks_before = references_after, blocks_after
    return references, blocks


def moved(deltas):
    return all(delta > 0 for delta in deltas) or all(delta < 0 for delta in deltas)


@pytest.mark.parametrize("case", CASES, ids=[case_id(c) for c in CASES])
def test_counts_stay_flat(case):
    name, args, kwargs, _, _ = case
    function = getattr(__import__("_scan"), name)

    def call():
        function(*args, **kwargs)

    references, blocks = count_deltas(call)
    assert not moved(references) and not moved(blocks), (references, blocks)


def test_a_leaked_reference_is_seen():
    # The measure itself: one object kept per call shows in both counts.
    kept = []

    def leaking():
        kept.append(object())

    references, blocks = count_deltas(leaking)
    assert all(delta >= REPEATS for delta in references + blocks), (references, blocks)

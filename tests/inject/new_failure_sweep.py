"""Run with failing_new preloaded (test_allocation_failures.py does): sweeps every call of
failure_cases with its n-th C++ allocation failing, then measures the memory that repeated
failures of the dense emojize call leave behind. Prints the findings as JSON."""

import ctypes
import gc
import json
import os
import sys
import tracemalloc

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import failure_cases  # noqa: E402

LIMIT = 1000
LEAK_ROUNDS = 30

shim = ctypes.CDLL(sys.argv[1])
shim.failing_new_arm.argtypes = [ctypes.c_long]
arm = shim.failing_new_arm


def disarm():
    return bool(shim.failing_new_disarm())


def shown(findings):
    return [(n, repr(got)[:300], repr(expected)[:300]) for n, got, expected in findings]


def dense_emojize_failures():
    """Every failure point of the dense emojize call, once."""
    index = next(
        i
        for i, (name, make) in enumerate(failure_cases.CALLS)
        if name == "emojize" and make()[0][0] == failure_cases.DENSE_NAMES
    )
    points, _ = failure_cases.sweep(lambda: failure_cases.prepared(index), arm, disarm, LIMIT)
    return points


with failure_cases.UnraisableRecorder() as unraisable:
    results = failure_cases.sweep_all(arm, disarm, LIMIT)
    dense_emojize_failures()  # warm-up: caches and free lists reach their size
    gc.collect()
    tracemalloc.start()
    before = tracemalloc.get_traced_memory()[0]
    for _ in range(LEAK_ROUNDS):
        dense_points = dense_emojize_failures()
    gc.collect()
    growth = tracemalloc.get_traced_memory()[0] - before
    tracemalloc.stop()

json.dump(
    {
        "calls": {call: [points, shown(findings)] for call, (points, findings) in results.items()},
        "unraisable": unraisable.reports,
        "dense_points": dense_points,
        "leak_rounds": LEAK_ROUNDS,
        "growth": growth,
    },
    sys.stdout,
)

"""Side-by-side timing: every candidate of a cell runs in each repetition, in rotating order.

A candidate is one Python statement over the text `s`. It is compiled into a loop that
runs the statement ten times per iteration (so the loop costs little against a call of
a few tens of nanoseconds), with every name it uses bound as a local. The number of
calls per timed batch is calibrated so that a batch takes about `batch_seconds`, and is
at least MIN_CALLS, so that the first call after another candidate (which may find the
allocator's memory given back and the caches cold) weighs as little for every
candidate; only a call slower than SLOW_CALL runs alone, and such a candidate is timed
in at most SLOW_REPETITIONS of the repetitions, spread over them. The garbage collector
is off while a cell is timed, as in `timeit`. The result per candidate is the median of
its per-call times.
"""

import ctypes
import gc
import math
import statistics
import time
from dataclasses import dataclass, field

UNROLL = 10
MIN_CALLS = 5
SLOW_CALL = 0.1
SLOW_REPETITIONS = 3
FRESH_BYTES_PER_BATCH = 64_000_000


def fresh_copy(text):
    """An equal str without the interpreter's cached UTF-8 form (a new object)."""
    return text[:-1] + text[-1:] if text else ""


def cache_utf8(text):
    """Make the interpreter cache the str's UTF-8 form, as the first C-API UTF-8 read does."""
    as_utf8 = ctypes.pythonapi.PyUnicode_AsUTF8AndSize
    as_utf8.restype = ctypes.c_void_p
    as_utf8.argtypes = [ctypes.py_object, ctypes.c_void_p]
    if not as_utf8(text, None):
        raise RuntimeError("PyUnicode_AsUTF8AndSize failed")



@dataclass
class Candidate:
    name: str
    statement: str
    namespace: dict
    # Each call gets a str of its own that has never been read as UTF-8: the cost of the
    # first call on a new non-ASCII str, which includes the interpreter's encoding.
    fresh: bool = False
    samples: list = field(default_factory=list)
    calls: int = 0

    def compile(self, unroll):
        names = sorted(self.namespace)
        defaults = "".join(f", {n}={n}" for n in names)
        if self.fresh:
            source = f"def batch(xs, s{defaults}):\n    for s in xs:\n        {self.statement}\n"
        else:
            body = "".join(f"        {self.statement}\n" for _ in range(unroll))
            source = f"def batch(n, s{defaults}):\n    for _ in repeat(None, n):\n{body}"
        scope = dict(self.namespace)
        scope["repeat"] = __import__("itertools").repeat
        exec(compile(source, f"<candidate {self.name}>", "exec"), scope)
        return scope["batch"]

    def run_batch(self, text, calls):
        """Seconds per call of one batch of `calls` calls."""
        if self.fresh:
            xs = [fresh_copy(text) for _ in range(calls)]
            start = time.perf_counter()
            self._batch(xs, text)
            elapsed = time.perf_counter() - start
            del xs
            return elapsed / calls
        iterations = max(1, calls // self._unroll)
        start = time.perf_counter()
        self._batch(iterations, text)
        return (time.perf_counter() - start) / (iterations * self._unroll)

    def calibrate(self, text, batch_seconds):
        self._unroll = 1
        self._batch = self.compile(1)
        once = self.run_batch(text, 1)
        if once < SLOW_CALL:
            once = min(once, self.run_batch(text, 1))
        self.slow = once >= SLOW_CALL
        if self.slow:
            self.calls = 1
            return
        if self.fresh:
            most = max(1, FRESH_BYTES_PER_BATCH // max(1, len(text)))
            self.calls = max(1, min(most, max(MIN_CALLS, math.ceil(batch_seconds / max(once, 1e-9)))))
            return
        if once * UNROLL < batch_seconds:
            self._unroll = UNROLL
            self._batch = self.compile(UNROLL)
            per_call = self.run_batch(text, UNROLL)
            self.calls = UNROLL * max(1, math.ceil(batch_seconds / max(per_call * UNROLL, 1e-9)))
        else:
            self.calls = MIN_CALLS

    def median(self):
        return statistics.median(self.samples) if self.samples else None


def spread(total, count):
    """`count` repetition numbers out of `total`, evenly apart, the first and the last included."""
    if count <= 1:
        return {0}
    return {round(i * (total - 1) / (count - 1)) for i in range(count)}


def time_side_by_side(text, candidates, repetitions, batch_seconds):
    """Fill each candidate's samples with `repetitions` interleaved per-call times."""
    gc.collect()
    was_enabled = gc.isenabled()
    gc.disable()
    try:
        for candidate in candidates:
            candidate.samples = []
            candidate.calibrate(text, batch_seconds)
        slow_reps = spread(repetitions, min(repetitions, SLOW_REPETITIONS))
        for rep in range(repetitions):
            shift = rep % len(candidates)
            for candidate in candidates[shift:] + candidates[:shift]:
                if candidate.slow and rep not in slow_reps:
                    continue
                candidate.samples.append(candidate.run_batch(text, candidate.calls))
    finally:
        if was_enabled:
            gc.enable()
    return {c.name: c.median() for c in candidates}

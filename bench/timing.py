"""Side-by-side timing: every candidate of a cell runs in each repetition, in rotating order.

A candidate is one Python statement over the text `s`, with every name it uses bound as
a local, run in one of two ways:

- "fresh": each call gets a str of its own that no earlier call has touched (a copy
  made by slicing and joining just before the batch, of the cell's texts in turn: a few
  different texts of the same corpus and size, see `corpora.build_pool`): the first call
  on new data, which is what a user who scans a text once pays.
- "same": the statement runs on the cell's first text again and again, ten times per loop
  iteration (so the loop costs little against a call of a few tens of nanoseconds): the
  fixed cost of a call on a short text that stays in the L1 cache.

A "fresh" batch makes its copies, then as many decoy copies, runs the statement once,
untimed, over the decoys, drops them, and times its copies. So the memory that the
untimed calls free is where the timed calls put their results: without the decoys a
first call finds no such room and faults fresh pages in (on 4 MB strs a plain
`s + "\n"` measured 1.5x slower on fresh copies than on copies it had already copied
once, and 1.0x with the decoys). A candidate whose calls are long against that (the
regex peers) may skip the decoys (`decoys=False`).

`ColdWarm` times first calls on fresh copies against second calls on copies that had
one untimed call of the same statement: what a first call costs more, such as an
encoding that the interpreter caches on the str. Both sets are last touched before the
same decoys, so that as much other data has passed through the caches since: without
that, a second call finds in the cache what the first call read, which on a call that
reads only the str's header (a few hundred nanoseconds) weighed up to 1.4x. It times
them in one batch, in alternating chunks (which of the two goes first alternates too):
the memory bandwidth of a shared machine drifts over milliseconds (here one batch of
`str.count` over the same 30 MB of strs took from 6 to 12 ms, run after run), and two
batches timed apart see different bandwidth, while chunks a millisecond apart see the
same. Its ratio is the one to judge a first call by.

The number of calls per timed batch is calibrated so that a batch takes about
`batch_seconds`, and is at least MIN_CALLS, so that the first call after another
candidate (which may find the allocator's memory given back and the caches cold) weighs
as little for every candidate; a fresh batch holds at most FRESH_BYTES_PER_BATCH of
copies, and where that cap leaves it shorter than `batch_seconds` (calls of a
microsecond on strs of a megabyte), it runs again on new copies, up to MAX_ROUNDS
times, so that a sample is not one run of a few dozen microseconds. Only a call slower
than SLOW_CALL runs alone, and such a candidate is timed in at most SLOW_REPETITIONS of
the repetitions, spread over them. The garbage collector is
off while a cell is timed, as in `timeit`. The result per candidate is the median of its
per-call times.
"""

import gc
import itertools
import math
import statistics
import sys
import time
from dataclasses import dataclass, field
from itertools import repeat

UNROLL = 10
MIN_CALLS = 5
MAX_ROUNDS = 8
SLOW_CALL = 0.1
SLOW_REPETITIONS = 3
FRESH_BYTES_PER_BATCH = 64_000_000
MODES = ("fresh", "same")


def fresh_copy(text):
    """An equal str that is a new object: nothing that read `text` has touched it."""
    return text[:-1] + text[-1:] if text else ""


@dataclass
class Candidate:
    name: str
    statement: str
    namespace: dict
    mode: str = "fresh"
    decoys: bool = True
    # (name, values): a value per text of the cell, bound to `name` for the call on that
    # text (e.g. the spans of each text).
    per_text: tuple = None
    samples: list = field(default_factory=list)
    calls: int = 0

    def __post_init__(self):
        if self.mode not in MODES:
            raise ValueError(f"mode {self.mode!r} is not one of {MODES}")

    def compile(self, unroll, namespace=None):
        namespace = self.namespace if namespace is None else namespace
        names = sorted(namespace)
        defaults = "".join(f", {n}={n}" for n in names)
        if self.mode == "same":
            body = "".join(f"        {self.statement}\n" for _ in range(unroll))
            source = f"def batch(n, s{defaults}):\n    for _ in repeat(None, n):\n{body}"
        else:
            target = f"s, {self.per_text[0]}" if self.per_text else "s"
            source = f"def batch(xs{defaults}):\n    for {target} in xs:\n        {self.statement}\n"
        scope = dict(namespace)
        scope["repeat"] = repeat
        exec(compile(source, f"<candidate {self.name}>", "exec"), scope)
        return scope["batch"]

    def copies(self, texts, calls):
        return [self.copy_at(texts, i) for i in range(calls)]

    def copy_at(self, texts, i):
        """The i-th call's argument: a fresh copy of a text of the cell, with its bound value if any."""
        text = fresh_copy(texts[i % len(texts)])
        return (text, self.per_text[1][i % len(texts)]) if self.per_text else text

    def run_batch(self, texts, calls):
        """Seconds per call of one batch of `calls` calls; for fresh strs whose copies cap
        the calls of a batch, of as many such batches as make up `batch_seconds` (at most
        MAX_ROUNDS), each on copies of its own."""
        if self.mode == "same":
            iterations = max(1, calls // self._unroll)
            start = time.perf_counter()
            self._batch(iterations, texts[0])
            return (time.perf_counter() - start) / (iterations * self._unroll)
        elapsed = sum(self.run_round(texts, calls) for _ in range(self._rounds))
        return elapsed / (self._rounds * calls)

    def run_round(self, texts, calls):
        """Seconds of `calls` calls on fresh copies."""
        xs = self.copies(texts, calls)
        if self.decoys:
            decoys = self.copies(texts, calls)
            self._batch(decoys)
            del decoys
        start = time.perf_counter()
        self._batch(xs)
        elapsed = time.perf_counter() - start
        del xs
        return elapsed

    def calibrate(self, texts, batch_seconds):
        self._unroll = 1
        self._rounds = 1
        self._batch = self.compile(1)
        once = self.run_batch(texts, 1)
        if once < SLOW_CALL:
            once = min(once, self.run_batch(texts, 1))
        self.slow = once >= SLOW_CALL
        if self.slow:
            self.calls = 1
            return
        if self.mode != "same":
            most = max(1, FRESH_BYTES_PER_BATCH // sys.getsizeof(texts[0]))
            wanted = max(MIN_CALLS, math.ceil(batch_seconds / max(once, 1e-9)))
            self.calls = max(1, min(most, wanted))
            self._rounds = min(MAX_ROUNDS, math.ceil(wanted / self.calls))
            return
        if once * UNROLL < batch_seconds:
            self._unroll = UNROLL
            self._batch = self.compile(UNROLL)
            per_call = self.run_batch(texts, UNROLL)
            self.calls = UNROLL * max(1, math.ceil(batch_seconds / max(per_call * UNROLL, 1e-9)))
        else:
            self.calls = MIN_CALLS

    def median(self):
        return statistics.median(self.samples) if self.samples else None


@dataclass
class ColdWarm(Candidate):
    """First calls on fresh copies and second calls on copies that had one untimed call
    (both last touched before the same decoys), timed in CHUNKS alternating chunks of
    one batch. Its samples are the second calls' per-call times; `cold_samples` holds
    the first calls' of the same batches."""

    CHUNKS = 8
    cold_samples: list = field(default_factory=list)

    def calibrate(self, texts, batch_seconds):
        super().calibrate(texts, batch_seconds)
        self.cold_samples = []  # the calibration's own

    def run_batch(self, texts, calls):
        cold = warm = 0.0
        for _ in range(self._rounds):
            c, w = self.run_pair(texts, calls)
            cold, warm = cold + c, warm + w
        self.cold_samples.append(cold / (self._rounds * calls))
        return warm / (self._rounds * calls)

    def run_pair(self, texts, calls):
        """Seconds of `calls` first calls and of `calls` second calls."""
        cold = self.copies(texts, calls)
        warm = self.copies(texts, calls)
        self._batch(warm)
        decoys = self.copies(texts, 2 * calls)
        self._batch(decoys)
        del decoys
        # The chunk timed first of two weighed up to 1.6x the other on calls that read
        # one header line of a 1 MB str (len(s) as much as ours), so the two take turns.
        step = max(1, math.ceil(calls / self.CHUNKS))
        seconds = [0.0, 0.0]
        for turn, at in enumerate(range(0, calls, step)):
            chunks = [cold[at : at + step], warm[at : at + step]]
            first = turn % 2
            start = time.perf_counter()
            self._batch(chunks[first])
            middle = time.perf_counter()
            self._batch(chunks[1 - first])
            seconds[first] += middle - start
            seconds[1 - first] += time.perf_counter() - middle
            del chunks
        return seconds[0], seconds[1]


@dataclass
class Alternating(Candidate):
    """One statement under several namespaces (`variants`, e.g. two builds of a module,
    by label), timed in alternating chunks of one batch, as ColdWarm times its pair: on a
    shared machine batches timed apart see different memory bandwidth, chunks a
    millisecond apart the same (two loads of one module, timed as two candidates here,
    measured per-repetition ratios of 0.5 to 1.8 on first calls; in chunks, 0.9 to 1.1).

    Each turn runs every variant's chunk once, the turns taking every order of the
    variants in turn, on across batches; each variant's chunk of fresh copies is made in
    one piece, the chunks of a turn one after another in its order, all before the same
    decoys, which each variant runs on a share of. With copies interleaved one by one, so
    that a variant's share cache lines with the others', and a mere rotation of the order,
    which keeps each variant's predecessor, the loads measured 0.89x to 1.2x each other.

    `variant_samples` holds each variant's per-call times of each batch (`samples` the
    first's), `chunk_samples` those of each chunk, the i-th of every variant from the same
    turn. The calibration is the first variant's."""

    CHUNKS = 8
    variants: dict = field(default_factory=dict)
    variant_samples: dict = field(default_factory=dict)
    chunk_samples: dict = field(default_factory=dict)

    def __post_init__(self):
        super().__post_init__()
        if not self.variants:
            raise ValueError("Alternating needs at least one variant")
        self.namespace = next(iter(self.variants.values()))
        self._orders = list(itertools.permutations(self.variants))
        self._turn = 0
        self.clear()

    def clear(self):
        self.variant_samples = {label: [] for label in self.variants}
        self.chunk_samples = {label: [] for label in self.variants}

    def compile(self, unroll, namespace=None):
        self._batches = {label: super(Alternating, self).compile(unroll, ns) for label, ns in self.variants.items()}
        return next(iter(self._batches.values()))

    def calibrate(self, texts, batch_seconds):
        super().calibrate(texts, batch_seconds)
        if self.mode == "fresh" and not self.slow:
            # Each variant's copies and decoys: the batch holds no more than one candidate's would.
            most = max(1, FRESH_BYTES_PER_BATCH // (len(self.variants) * sys.getsizeof(texts[0])))
            if self.calls > most:
                self._rounds = min(MAX_ROUNDS, math.ceil(self._rounds * self.calls / most))
                self.calls = most
        self.clear()  # of the calibration's samples

    def run_batch(self, texts, calls):
        labels = list(self._batches)
        seconds = dict.fromkeys(labels, 0.0)
        if self.mode == "same":
            iterations = max(1, calls // self._unroll)
            step = max(1, math.ceil(iterations / self.CHUNKS))
            for at in range(0, iterations, step):
                n = min(step, iterations - at)
                turn = self.run_turn(self.next_order(), lambda label, n=n: self._batches[label](n, texts[0]))
                self.add_turn(turn, seconds, n * self._unroll)
            count = iterations * self._unroll
        else:
            for _ in range(self._rounds):
                self.run_round(texts, calls, labels, seconds)
            count = self._rounds * calls
        for label in labels:
            self.variant_samples[label].append(seconds[label] / count)
        return seconds[labels[0]] / count

    def next_order(self):
        order = self._orders[self._turn % len(self._orders)]
        self._turn += 1
        return order

    def run_turn(self, order, run):
        """Seconds of `run(label)` for each variant, in that order."""
        seconds = {}
        for label in order:
            start = time.perf_counter()
            run(label)
            seconds[label] = time.perf_counter() - start
        return seconds

    def add_turn(self, turn, seconds, calls):
        for label, elapsed in turn.items():
            seconds[label] += elapsed
            self.chunk_samples[label].append(elapsed / calls)

    def run_round(self, texts, calls, labels, seconds):
        """Adds to `seconds` those of `calls` calls of each variant on fresh copies, in alternating chunks."""
        step = max(1, math.ceil(calls / self.CHUNKS))
        turns = []
        for at in range(0, calls, step):
            order = self.next_order()
            chunks = {label: [self.copy_at(texts, i) for i in range(at, min(at + step, calls))] for label in order}
            turns.append((order, chunks))
        if self.decoys:
            decoys = self.copies(texts, len(labels) * calls)
            for k, label in enumerate(labels):
                self._batches[label](decoys[k * calls : (k + 1) * calls])
            del decoys
        for order, chunks in turns:
            turn = self.run_turn(order, lambda label, chunks=chunks: self._batches[label](chunks[label]))
            self.add_turn(turn, seconds, len(chunks[order[0]]))
        del turns


def spread(total, count):
    """`count` repetition numbers out of `total`, evenly apart, the first and the last included."""
    if count <= 1:
        return {0}
    return {round(i * (total - 1) / (count - 1)) for i in range(count)}


def time_side_by_side(texts, candidates, repetitions, batch_seconds):
    """Fill each candidate's samples with `repetitions` interleaved per-call times.

    `texts`: one str, or the cell's texts (equal in size, the first one for "same").
    """
    if isinstance(texts, str):
        texts = [texts]
    gc.collect()
    was_enabled = gc.isenabled()
    gc.disable()
    try:
        for candidate in candidates:
            candidate.samples = []
            candidate.calibrate(texts, batch_seconds)
        slow_reps = spread(repetitions, min(repetitions, SLOW_REPETITIONS))
        for rep in range(repetitions):
            shift = rep % len(candidates)
            for candidate in candidates[shift:] + candidates[:shift]:
                if candidate.slow and rep not in slow_reps:
                    continue
                candidate.samples.append(candidate.run_batch(texts, candidate.calls))
    finally:
        if was_enabled:
            gc.enable()
    return {c.name: c.median() for c in candidates}

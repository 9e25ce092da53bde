"""Scaling of the text functions over CPython's isolated interpreters (InterpreterPoolExecutor, 3.14+).

    python bench/interpreter_pool.py [--texts N] [--size BYTES] [--repetitions N] [--data DIR] [--out DIR]
    bash tools/run-interpreter-pool-bench    # builds the module for the Debian sid root's python3.14, runs this there

emoji_count and demojize over 8 chat texts of 10 MB each (bench/corpora.py: the chat
stream, each text starting at another place of it), as `list(pool.map(function, texts))`
with `concurrent.futures.InterpreterPoolExecutor` of 1 and of 8 workers; beside them
the same calls in a loop in the main interpreter and through a `ThreadPoolExecutor` of as
many threads, whose calls share one GIL: what interpreters of their own buy over threads.
`len` through each interpreter pool shows what sending the texts alone costs: a worker
gets its own copy of every str argument; and the same functions run in 8 interpreters
that each hold one text already, from as many threads as a pool has workers, show the
scan alone, with nothing sent. Each pool's interpreters import the module in
its initializer and start in an untimed first round (shown as "first round"); every
round's results must equal the main interpreter's. The cells are timed in interleaved
repetitions; a ratio is the median of the per-repetition ratios. The goal (data in
bench/goals.py): 8 workers at least 5x one, or column_goals.SCALING_SHARE of the cores
where there are fewer than 8. It prints the cores the process may run on and the load
average: run it under `taskset` with the cores to judge. The tables go to
bench/results/interpreter_pool.{txt,md,json}.

Below 3.14 there is no InterpreterPoolExecutor: it says so and exits with 0.
"""

import argparse
import gc
import json
import os
import platform
import resource
import statistics
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

BENCH_DIR = Path(__file__).resolve().parent
sys.path.insert(0, str(BENCH_DIR))

import corpora  # noqa: E402
import goals  # noqa: E402
import report  # noqa: E402

TEXTS = 8
SIZE = 10_000_000
# More pools hold more memory: each worker thread keeps an allocator arena of its own (with
# 1, 2, 4 and 8 workers the process peaked at 3 GB).
WORKER_COUNTS = (1, 8)
FUNCTIONS = goals.POOL_FUNCTIONS
# What sending a text to a worker costs with no work beside: an interpreter gets its own copy
# of every str argument.
TRANSFER = "len"


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--texts", type=int, default=TEXTS, help=f"chat texts per round (default {TEXTS})")
    parser.add_argument("--size", type=int, default=SIZE, help=f"UTF-8 bytes of each text (default {SIZE:,})")
    parser.add_argument("--workers", type=int, nargs="+", default=list(WORKER_COUNTS), help="pool sizes (default 1 8)")
    parser.add_argument("--repetitions", type=int, default=7, help="interleaved repetitions (default 7)")
    parser.add_argument("--data", type=Path, default=BENCH_DIR.parent / "data")
    parser.add_argument("--out", type=Path, default=BENCH_DIR / "results")
    parser.add_argument("--shown-out", help=argparse.SUPPRESS)  # how to name --out when it is a descriptor
    args = parser.parse_args(argv)
    args.workers = sorted(set(args.workers) | {1})
    args.data = args.data.resolve()
    return args


def say(line=""):
    print(line, flush=True)


def chat_texts(data, count, size):
    """`count` chat texts of `size` UTF-8 bytes, the k-th starting k/count of the way into the stream's block."""
    block = corpora.stream_bytes("chat", corpora.REPEAT_AFTER, data)
    texts = []
    for k in range(count):
        start = k * len(block) // count
        rotated = block[start:] + block[:start]
        # The cuts may split a character: the broken ends are dropped.
        texts.append((rotated * (size // len(rotated) + 1))[:size].decode("utf-8", "ignore"))
    return texts


class Cell:
    """One way of running `function` over all texts: a loop in the main interpreter, or a pool's map."""

    def __init__(self, function, kind, workers, pool=None):
        self.function, self.kind, self.workers, self.pool = function, kind, workers, pool
        self.samples, self.first = [], None

    @property
    def key(self):
        return (self.function, self.kind, self.workers)

    def run(self, module, texts):
        if self.kind == "held":
            return self.pool.run(self.function, self.workers)
        f = len if self.function == TRANSFER else getattr(module, self.function)
        if self.pool is None:
            return [f(t) for t in texts]
        return list(self.pool.map(f, texts))

    def label(self):
        if self.kind == "loop":
            return "main interpreter, a loop"
        if self.kind == "interpreters":
            return f"InterpreterPoolExecutor, {self.workers} worker{'s' if self.workers > 1 else ''}"
        if self.kind == "held":
            return f"interpreters holding their texts, {self.workers} thread{'s' if self.workers > 1 else ''}"
        return f"ThreadPoolExecutor, {self.workers} thread{'s' if self.workers > 1 else ''}"


class Held:
    """One interpreter per text, each holding its own copy of it, made once: a round runs the
    function in all of them from `workers` threads, so that it shows the scan alone, with no
    text sent. Each puts its result's fingerprint on a queue."""

    CALL = "_result = _scan.{function}(text)\nout.put((k, interpreter_pool.fingerprints([_result])[0]))\ndel _result"

    def __init__(self, interpreters, texts, setup):
        self.out = interpreters.create_queue()
        self.held = []
        for k, text in enumerate(texts):
            interpreter = interpreters.create()
            self.held.append(interpreter)
            interpreter.exec(setup + "; import interpreter_pool")
            interpreter.prepare_main(text=text, k=k, out=self.out)

    def run(self, function, workers):
        code = self.CALL.format(function=function)

        def serve(first):
            for interpreter in self.held[first::workers]:
                interpreter.exec(code)

        threads = [threading.Thread(target=serve, args=(first,)) for first in range(workers)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        found = dict(self.out.get() for _ in self.held)
        return [found.get(k) for k in range(len(self.held))]

    def shutdown(self):
        for interpreter in self.held:
            interpreter.close()


def make_pools(executor_class, interpreters, texts, worker_counts):
    """(kind, workers) -> pool; every function's cells share them."""
    # The workers find the module where the main interpreter did, and import it before the first task.
    setup = f"import sys; sys.path[:] = {sys.path!r}; import _scan"
    pools = {}
    for workers in worker_counts:
        pools[("interpreters", workers)] = executor_class(workers, initializer=exec, initargs=(setup,))
        pools[("threads", workers)] = ThreadPoolExecutor(workers)
    held = Held(interpreters, texts, setup)
    for workers in worker_counts:
        pools[("held", workers)] = held
    return pools


def make_cells(pools, worker_counts):
    cells = [Cell(TRANSFER, "interpreters", w, pools[("interpreters", w)]) for w in worker_counts]
    for function in FUNCTIONS:
        cells.append(Cell(function, "loop", 1))
        for kind in ("interpreters", "held", "threads"):
            cells += [Cell(function, kind, w, pools[(kind, w)]) for w in worker_counts]
    return cells


def time_cells(cells, module, texts, expected, repetitions):
    """Every cell once untimed (a pool's first round starts its workers), then `repetitions`
    interleaved rounds; every round's results checked. The cells whose results differed."""
    wrong = set()

    def timed(cell):
        gc.collect()
        gc.disable()
        try:
            started = time.perf_counter()
            results = cell.run(module, texts)
            elapsed = time.perf_counter() - started
        finally:
            gc.enable()
        if fingerprints(results) != expected[cell.function]:
            wrong.add(cell.key)
        del results
        return elapsed

    started = set()
    for cell in cells:
        elapsed = timed(cell)
        if cell.pool is not None and cell.kind != "held" and id(cell.pool) not in started:
            started.add(id(cell.pool))
            cell.first = elapsed
    for repetition in range(repetitions):
        # The order rotates, so that no cell always follows the same one.
        shift = repetition % len(cells)
        for cell in cells[shift:] + cells[:shift]:
            cell.samples.append(timed(cell))
    return sorted(wrong)


def fingerprints(results):
    """What the results are checked by: a str by its length and hash, so that the 400 MB of
    demojize's expected results need not be kept beside a round's own."""
    return [(len(r), hash(r)) if isinstance(r, str) else r for r in results]


def paired(top, bottom):
    """The median of the per-repetition ratios top / bottom."""
    return statistics.median(a / b for a, b in zip(top.samples, bottom.samples))


def scaling(cell, by_key):
    """The time of the pool of one worker of the kind, over the cell's, or None."""
    one = by_key.get((cell.function, cell.kind, 1))
    return None if cell.kind == "loop" or cell is one or one is None else paired(one, cell)


def verdicts(cells, cores):
    """(goal, cell or None, ratio, passed) for every goal; cell None: no such pool in the run."""
    by_key = {c.key: c for c in cells}
    found = []
    for goal in goals.POOL_GOALS:
        cell = by_key.get((goal.function, "interpreters", goal.workers))
        ratio = None if cell is None else scaling(cell, by_key)
        found.append((goal, cell, ratio, None if ratio is None else goal.met(ratio, cores)))
    return found


def verdict_text(goal, ratio, passed, cores):
    if passed is None:
        return f"n/a {goal.label(cores)} (no pool of {goal.workers} workers in this run)"
    return f"{'pass' if passed else 'MISS'} {goal.label(cores)} ({report.ratio(ratio)})"


def table(cells, megabytes, judged, cores):
    by_key = {c.key: c for c in cells}
    goal_cells = {id(cell): (goal, ratio, passed) for goal, cell, ratio, passed in judged if cell is not None}
    headers = ["function", "how", "ms/round", "first round ms", "MB/s", "x loop", "x 1 of its kind", "goal"]
    rows = []
    for cell in cells:
        median = statistics.median(cell.samples)
        loop = by_key.get((cell.function, "loop", 1))
        ratio = scaling(cell, by_key)
        goal = goal_cells.get(id(cell))
        rows.append(
            [
                cell.function if cell.function != TRANSFER else "len (the sending alone)",
                cell.label(),
                report.significant(median * 1e3),
                "" if cell.first is None else report.significant(cell.first * 1e3),
                report.significant(megabytes / median),
                "" if loop is None or cell is loop else report.ratio(paired(loop, cell)),
                "" if ratio is None else report.ratio(ratio),
                "" if goal is None else verdict_text(goal[0], goal[1], goal[2], cores),
            ]
        )
    return headers, rows


def load():
    return ", ".join(f"{x:.2f}" for x in os.getloadavg())


def main(argv=None):
    args = parse_args(argv)
    try:
        from concurrent.futures import InterpreterPoolExecutor
    except ImportError:
        say(
            f"interpreter pool bench: skipped, python {platform.python_version()} has no "
            "concurrent.futures.InterpreterPoolExecutor (3.14 on); "
            "bash tools/run-interpreter-pool-bench runs it with the Debian sid root's python3.14"
        )
        return 0
    try:
        import _scan
    except ImportError as error:
        sys.exit(f"cannot import _scan ({error}); pip install . first, or set PYTHONPATH to a build")
    cpus = os.sched_getaffinity(0)
    cores = len(cpus)
    started = time.perf_counter()
    out = []

    def emit(lines):
        for line in lines:
            say(line)
            out.append(line)
        say()
        out.append("")

    head = [
        f"interpreter pool benchmark, {time.strftime('%Y-%m-%d %H:%M')}",
        f"python {platform.python_version()} ({sys.executable}), {platform.machine()}",
        f"cores this process may run on: {cores} ({report.cpu_list(cpus)}) of {os.cpu_count()}; "
        f"load average at the start {load()}",
        f"_scan {_scan.__file__}",
        f"a round: each function over {args.texts} chat texts of {report.size_label(args.size)} (UTF-8); "
        f"{args.repetitions} interleaved repetitions, medians; a ratio is the median of the per-repetition ratios; "
        "gc off while timing",
    ]
    emit(head)
    say("making the texts ...")
    texts = chat_texts(args.data, args.texts, args.size)
    megabytes = sum(len(t.encode()) for t in texts) / 1e6
    expected = {f: fingerprints([getattr(_scan, f)(t) for t in texts]) for f in FUNCTIONS}
    expected[TRANSFER] = [len(t) for t in texts]
    emit(
        [
            f"texts: {len(texts)} of {corpora.describe(texts[0])} str, {sum(map(len, texts)):,} characters, "
            f"{megabytes:.0f} MB of UTF-8, {sum(expected['emoji_count']):,} emoji"
        ]
    )
    from concurrent import interpreters

    say("making the interpreters that hold the texts ...")
    pools = make_pools(InterpreterPoolExecutor, interpreters, texts, args.workers)
    try:
        cells = make_cells(pools, args.workers)
        say(f"timing {len(cells)} cells ...")
        wrong = time_cells(cells, _scan, texts, expected, args.repetitions)
    finally:
        for pool in set(pools.values()):
            pool.shutdown()
    judged = verdicts(cells, cores)
    headers, rows = table(cells, megabytes, judged, cores)
    title = (
        f"one round: each function over the {len(texts)} texts ({megabytes:.0f} MB); x loop: the loop's time / "
        "the cell's; x 1 of its kind: the pool's of 1 worker / the cell's; first round: a pool's first, untimed "
        "round, which starts its workers (for interpreters: each made, the module imported); the pools serve "
        "every function:"
    )
    emit([title, report.text_table(headers, rows)])
    checks = (
        [f"results DIFFER from the main interpreter's: {', '.join(map(str, wrong))}"]
        if wrong
        else ["every round's results equal the main interpreter's"]
    )
    lines = [f"{goal.function}: {verdict_text(goal, ratio, passed, cores)}" for goal, _, ratio, passed in judged]
    passes = sum(1 for *_, passed in judged if passed)
    misses = sum(1 for *_, passed in judged if passed is False)
    emit(
        checks
        + [
            f"goals: {passes} pass, {misses} not met, {len(judged) - passes - misses} not measured; "
            f"load average at the end {load()}"
        ]
        + [f"  {line}" for line in lines]
    )

    args.out.mkdir(parents=True, exist_ok=True)
    markdown = ["# Interpreter pool benchmark", "", "```", *head, "```", "", title, ""]
    markdown += [report.markdown_table(headers, rows), "", *checks, "", "## Goals", ""]
    markdown += [f"- {line}" for line in lines] + [""]
    (args.out / "interpreter_pool.md").write_text("\n".join(markdown), encoding="utf-8")
    (args.out / "interpreter_pool.txt").write_text("\n".join(out) + "\n", encoding="utf-8")
    record = {
        "texts": len(texts),
        "size": args.size,
        "cores": cores,
        "cells": [
            {"function": c.function, "kind": c.kind, "workers": c.workers, "first": c.first, "samples": c.samples}
            for c in cells
        ],
        "results_differ": [list(k) for k in wrong],
    }
    (args.out / "interpreter_pool.json").write_text(json.dumps(record, indent=1), encoding="utf-8")
    say(f"wrote interpreter_pool.md, interpreter_pool.txt and interpreter_pool.json to {args.shown_out or args.out}")
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
    say(f"total {time.perf_counter() - started:.0f} s; peak resident size {report.bytes_label(peak)}")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())

"""Benchmark of the column functions (emoji_scan.columns) against what a data user runs instead.

    python bench/columns.py [--quick] [--rows N] [--scaling-rows N] [--data DIR]

Over a column of chat messages (bench/messages.py: 1M rows of about 43 characters), as
a pandas 3 `str` Series, the pyarrow array under it and a polars frame: the time per row
of our column functions on one thread, of the same work row by row through pandas and
polars (the peers), of pyarrow's own kernels over the same bytes (the floors), and of
the steps that row-by-row work is made of (boxing every row as a str, to_pylist), all
timed side by side in one run (interleaved repetitions, medians, ratios as medians of
the per-repetition ratios). Then 100-row columns against the same 100 calls of `_scan`
in a loop, the threads on 10M rows, and the peak memory of one call on them in a
process of its own; last, each goal's pass or MISS (the goals are data in
bench/column_goals.py). The tables go to bench/results/columns.{txt,md,json}.

Until emoji_scan.columns is built, our cells show "not available" and the rest runs.
--quick is for trying the bench: its 100k rows (6 MB) fit in the caches, which flatters
every cell, and its threads and memory run on 1M rows.
"""

import argparse
import gc
import json
import math
import os
import platform
import statistics
import sys
import tempfile
import time
import warnings
from dataclasses import dataclass, field
from itertools import repeat
from pathlib import Path

BENCH_DIR = Path(__file__).resolve().parent
sys.path.insert(0, str(BENCH_DIR))

import column_goals  # noqa: E402
import column_memory  # noqa: E402
import messages  # noqa: E402
import report  # noqa: E402

ROWS = 1_000_000
SCALING_ROWS = 10_000_000
QUICK_ROWS = 100_000
QUICK_SCALING_ROWS = 1_000_000
SMALL_ROWS = 100
THREAD_COUNTS = (1, 2, 4, 8)
SECTIONS = ("rows", "small", "threads", "memory")


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument(
        "--quick", action="store_true", help=f"{QUICK_ROWS:,} rows, {QUICK_SCALING_ROWS:,} for threads and memory"
    )
    parser.add_argument("--rows", type=int, help=f"rows of the one-thread cells (default {ROWS:,})")
    parser.add_argument(
        "--scaling-rows", type=int, help=f"rows of the thread and memory cells (default {SCALING_ROWS:,})"
    )
    parser.add_argument("--data", type=Path, default=BENCH_DIR.parent / "data")
    parser.add_argument("--repetitions", type=int, help="interleaved repetitions (default 5, quick 3)")
    parser.add_argument("--batch-ms", type=float, default=20.0, help="least time of one timed batch")
    parser.add_argument(
        "--sections",
        nargs="+",
        choices=SECTIONS,
        default=list(SECTIONS),
        help="rows: one thread over the rows; small: 100-row columns; threads and memory: on the scaling rows",
    )
    parser.add_argument("--out", type=Path, default=BENCH_DIR / "results")
    args = parser.parse_args(argv)
    args.rows = args.rows or (QUICK_ROWS if args.quick else ROWS)
    args.scaling_rows = args.scaling_rows or (QUICK_SCALING_ROWS if args.quick else SCALING_ROWS)
    args.repetitions = args.repetitions or (3 if args.quick else 5)
    args.data = args.data.resolve()
    return args


def import_modules():
    try:
        import pandas as pd
        import polars as pl
        import pyarrow as pa
        import pyarrow.compute as pc
    except ImportError as error:
        sys.exit(f"cannot import {error.name}: the column bench needs the bench extra (pip install '.[bench]')")
    if int(pd.__version__.split(".")[0]) < 3:
        sys.exit(f"pandas {pd.__version__}: the column bench needs pandas 3 (its `str` dtype is Arrow large_string)")
    try:
        import _scan
    except ImportError as error:
        sys.exit(f"cannot import _scan ({error}); pip install '.[bench]' first")
    try:
        from emoji_scan import columns

        missing = None
    except ImportError as error:
        columns, missing = None, f"emoji_scan.columns not importable: {error}"
    try:
        from emoji_scan import _columns
    except ImportError:
        _columns = None
    modules = {"pd": pd, "pl": pl, "pa": pa, "pc": pc, "_scan": _scan, "columns": columns, "_columns": _columns}
    return modules, missing


@dataclass
class Cell:
    """One statement over a column, with the names it uses; `rows` is the column's length."""

    key: str
    section: str
    role: str  # "ours", "peer", "floor" or "context"
    label: str
    statement: str
    rows: int
    uses: tuple = ()  # the column functions the statement calls
    module: str = "columns"  # where they are: emoji_scan.columns or the compiled emoji_scan._columns
    samples: list = field(default_factory=list)
    missing: str = None
    calls: int = 1

    def compile(self, namespace):
        names = sorted(namespace)
        defaults = ", ".join(f"{n}={n}" for n in names)
        source = (
            f"def batch(n, {defaults}):\n    for _ in repeat(None, n):\n        r = {self.statement}\n    return r\n"
        )
        scope = dict(namespace)
        scope["repeat"] = repeat
        exec(compile(source, f"<cell {self.key}>", "exec"), scope)
        self._batch = scope["batch"]

    def run(self, calls):
        """Seconds per call of `calls` calls; the last result is freed after the clock stops."""
        start = time.perf_counter()
        result = self._batch(calls)
        elapsed = time.perf_counter() - start
        del result
        return elapsed / calls

    def median(self):
        return statistics.median(self.samples) if self.samples else None

    def per_row(self):
        seconds = self.median()
        return None if seconds is None else seconds * 1e9 / self.rows


def time_side_by_side(cells, namespace, repetitions, batch_seconds):
    """Each available cell runs once per repetition, in rotating order, `calls` calls a batch.

    A column is one object read in place, so each call reads the same buffers: on 1M rows
    (about 60 MB) they are far beyond the caches, and each call meets them as a first
    call would. The calls of a batch are as many as make up `batch_seconds` (small
    columns), at least one.
    """
    ready = [c for c in cells if not c.missing]
    gc.collect()
    was_enabled = gc.isenabled()
    gc.disable()
    try:
        for cell in ready:
            cell.samples = []
            cell.compile(namespace)
            try:
                once = cell.run(1)
            except Exception as error:  # a cell that cannot run is shown as such; the rest goes on
                cell.missing = f"error: {type(error).__name__}: {error}"[:80]
                continue
            if once < batch_seconds:
                once = min(once, cell.run(max(1, math.ceil(batch_seconds / 10 / max(once, 1e-9)))))
            cell.calls = max(1, math.ceil(batch_seconds / max(once, 1e-9)))
        ready = [c for c in ready if not c.missing]
        for rep in range(repetitions):
            shift = rep % max(1, len(ready))
            for cell in ready[shift:] + ready[:shift]:
                cell.samples.append(cell.run(cell.calls))
    finally:
        if was_enabled:
            gc.enable()


def paired_ratios(cells):
    """(a, b) -> the median over repetitions of a's time / b's, for every two cells timed in each."""
    timed = {c.key: c.samples for c in cells if c.samples}
    ratios = {}
    for a, xs in timed.items():
        for b, ys in timed.items():
            if a != b and len(xs) == len(ys):
                ratios[(a, b)] = statistics.median(x / y for x, y in zip(xs, ys))
    return ratios


def say(line=""):
    print(line, flush=True)


def one_thread_cells(rows):
    """The cells over the column of `rows` messages: `series`, `arr`, `frame`, `pl_series`, `strs`."""
    py_count = "[None if s is None else _scan.emoji_count(s) for s in strs]"
    return [
        Cell("count_series", "emoji_count", "ours", "pandas str Series", "columns.emoji_count(series, threads=1)", rows, ("emoji_count",)),
        Cell("count_arrow", "emoji_count", "ours", "pyarrow array", "columns.emoji_count(arr, threads=1)", rows, ("emoji_count",)),
        Cell("count_list", "emoji_count", "ours", "list of str", "columns.emoji_count(strs, threads=1)", rows, ("emoji_count",)),
        Cell("count_auto", "emoji_count", "ours", "pandas str Series, threads=None", "columns.emoji_count(series)", rows, ("emoji_count",)),
        Cell("count_compiled", "emoji_count", "context", "the compiled call alone, Arrow capsules in and out", "_columns.emoji_count(arr.__arrow_c_array__(), threads=1)", rows, ("emoji_count",), "_columns"),
        Cell("count_map", "emoji_count", "peer", "row by row through pandas", 'series.map(_scan.emoji_count, na_action="ignore")', rows),
        Cell("utf8_length", "emoji_count", "floor", "an Arrow kernel over the same bytes", "pc.utf8_length(arr)", rows),
        Cell("demojize_series", "demojize", "ours", "pandas str Series", "columns.demojize(series, threads=1)", rows, ("demojize",)),
        Cell("demojize_compiled", "demojize", "context", "the compiled call alone, Arrow capsules in and out", "_columns.demojize(arr.__arrow_c_array__(), threads=1)", rows, ("demojize",), "_columns"),
        Cell("demojize_map", "demojize", "peer", "row by row through pandas", 'series.map(_scan.demojize, na_action="ignore")', rows),
        Cell("replace_substring", "demojize", "floor", "an Arrow kernel writing strings", 'pc.replace_substring(arr, ":", "::")', rows),
        Cell("list_series", "emoji_list", "ours", "pandas str Series", "columns.emoji_list(series, threads=1)", rows, ("emoji_list",)),
        Cell("list_compiled", "emoji_list", "context", "the compiled call alone, Arrow capsules in and out", "_columns.emoji_list(arr.__arrow_c_array__(), threads=1)", rows, ("emoji_list",), "_columns"),
        Cell("list_map", "emoji_list", "peer", "row by row through pandas", 'series.map(_scan.emoji_list, na_action="ignore")', rows),
        Cell(
            "polars_batches", "polars emoji_count", "ours", "polars frame, map_batches",
            'frame.select(pl.col("text").map_batches(lambda s: columns.emoji_count(s, threads=1), return_dtype=pl.Int64))',
            rows, ("emoji_count",),
        ),
        Cell("polars_series", "polars emoji_count", "ours", "polars Series", "columns.emoji_count(pl_series, threads=1)", rows, ("emoji_count",)),
        Cell(
            "polars_elements", "polars emoji_count", "peer", "polars frame, map_elements",
            'frame.select(pl.col("text").map_elements(_scan.emoji_count, return_dtype=pl.Int64))', rows,
        ),
        Cell("polars_len", "polars emoji_count", "floor", "a polars kernel over the same bytes", 'frame.select(pl.col("text").str.len_chars())', rows),
        Cell("py_list", "where the time goes", "context", "_scan over a list of str", py_count, rows),
        Cell("map_len", "where the time goes", "context", "boxing alone: each row a str", 'series.map(len, na_action="ignore")', rows),
        Cell("polars_series_elements", "where the time goes", "context", "polars Series.map_elements", "pl_series.map_elements(_scan.emoji_count, return_dtype=pl.Int64)", rows),
        Cell("to_pylist", "where the time goes", "context", "the rows as strs alone", "arr.to_pylist()", rows),
    ]  # fmt: skip


def small_cells():
    loop_count = "[None if s is None else _scan.emoji_count(s) for s in small_strs]"
    loop_demojize = "[None if s is None else _scan.demojize(s) for s in small_strs]"
    n = SMALL_ROWS
    return [
        Cell("small_count", "100 rows, threads=None", "ours", "emoji_count, pyarrow array", "columns.emoji_count(small_arr)", n, ("emoji_count",)),
        Cell("small_count_series", "100 rows, threads=None", "ours", "emoji_count, pandas str Series", "columns.emoji_count(small_series)", n, ("emoji_count",)),
        Cell("small_count_list", "100 rows, threads=None", "ours", "emoji_count, list of str", "columns.emoji_count(small_strs)", n, ("emoji_count",)),
        Cell("small_count_loop", "100 rows, threads=None", "peer", "emoji_count, 100 _scan calls", loop_count, n),
        Cell("small_demojize", "100 rows, threads=None", "ours", "demojize, pyarrow array", "columns.demojize(small_arr)", n, ("demojize",)),
        Cell("small_demojize_loop", "100 rows, threads=None", "peer", "demojize, 100 _scan calls", loop_demojize, n),
    ]  # fmt: skip


def scaling_cells(rows):
    cells = []
    for function in ("emoji_count", "demojize"):
        short = "count" if function == "emoji_count" else "demojize"
        for threads in (*THREAD_COUNTS, None):
            suffix = "auto" if threads is None else threads
            label = "threads=None" if threads is None else f"{threads} thread{'s' if threads > 1 else ''}"
            argument = "" if threads is None else f", threads={threads}"
            cells.append(
                Cell(
                    f"scaling_{short}_{suffix}", f"{function}, {rows:,} rows", "ours", label,
                    f"columns.{function}(big{argument})", rows, (function,),
                )
            )  # fmt: skip
    cells.append(
        Cell("scaling_utf8_length", "reference", "floor", "one Arrow kernel call", "pc.utf8_length(big)", rows)
    )
    return cells


def mark_missing(cells, namespace):
    for cell in cells:
        if not cell.uses:
            continue
        module = namespace[cell.module]
        if module is None:
            cell.missing = "not available"
        else:
            absent = [f for f in cell.uses if not hasattr(module, f)]
            if absent:
                cell.missing = f"not available: no {cell.module}.{', '.join(absent)}"


def check_results(namespace, rows):
    """Our results against the row-by-row ones on the first `rows` rows; lines to print."""
    columns, _scan, pa = namespace["columns"], namespace["_scan"], namespace["pa"]
    if columns is None:
        return []
    arr = namespace["arr"].slice(0, rows)
    strs = namespace["strs"][:rows]
    lines = []
    for function in ("emoji_count", "demojize", "emoji_list"):
        if not hasattr(columns, function):
            continue
        try:
            got = pylist(getattr(columns, function)(arr), pa)
        except Exception as error:  # shown, and the cells of the function then show it too
            lines.append(f"  columns.{function} on the first {rows:,} rows: {type(error).__name__}: {error}")
            continue
        want = [None if s is None else getattr(_scan, function)(s) for s in strs]
        bad = [i for i, (g, w) in enumerate(zip(got, want)) if g != w]
        lines.append(
            f"  columns.{function} on the first {rows:,} rows: "
            + ("equal to _scan row by row" if not bad and len(got) == len(want) else f"DIFFERS at rows {bad[:5]}")
        )
    return lines


def pylist(result, pa):
    return result.to_pylist() if hasattr(result, "to_pylist") else pa.chunked_array(result).to_pylist()


def ns(x):
    return report.significant(x)


def other_name(goal, other):
    return "1 thread" if goal.kind == "scaling" else other.role


def table(cells, paired, goals, cores):
    """Rows of the main table: every cell, its time per row, its time against the section's
    first ours cell, and the verdict of each goal whose ours cell it is."""
    by_key = {c.key: c for c in cells}
    verdicts = {}
    for goal in goals:
        if goal.ours in by_key and goal.other in by_key:
            verdicts.setdefault(goal.ours, []).append(goal)
    headers = ["section", "cell", "call", "ns/row", "this/ours", "goal"]
    rows, section_ours = [], {}
    for cell in cells:
        if cell.role == "ours" and cell.section not in section_ours and not cell.missing:
            section_ours[cell.section] = cell.key
    last_section = None
    for cell in cells:
        section = cell.section if cell.section != last_section else ""
        last_section = cell.section
        label = cell.label if cell.role == "ours" else f"{cell.role}: {cell.label}"
        if cell.missing:
            rows.append([section, label, cell.statement, cell.missing, "", ""])
            continue
        ours = section_ours.get(cell.section)
        against = paired.get((cell.key, ours)) if ours and ours != cell.key else None
        found = []
        for goal in verdicts.get(cell.key, ()):
            value = goal.ratio(paired)
            wanted = goal.label(cores, other_name(goal, by_key[goal.other]))
            if value is None:
                found.append(f"n/a {wanted}")
            else:
                found.append(f"{'pass' if goal.met(value, cores) else 'MISS'} {wanted} ({report.ratio(value)})")
        rows.append(
            [
                section,
                label,
                cell.statement,
                ns(cell.per_row()),
                report.ratio(against) if against else "",
                "; ".join(found),
            ]
        )
    return headers, rows


def goal_lines(goals, paired, cells, cores):
    by_key = {c.key: c for c in cells}
    lines = []
    for goal in goals:
        ours, other = by_key.get(goal.ours), by_key.get(goal.other)
        value = goal.ratio(paired)
        if ours is None or other is None:
            continue
        what = f"{ours.section}, {ours.label}: {goal.label(cores, other_name(goal, other))}, {other.statement}"
        if value is None:
            lines.append(f"n/a   {what}: {ours.missing or other.missing or 'not timed'}")
        else:
            verdict = "pass" if goal.met(value, cores) else "MISS"
            lines.append(f"{verdict:5} {what}: {report.ratio(value)}")
    return lines


def memory_rows(entries):
    headers = ["function", "input", "input buffers", "result buffers", "input resident", "call growth",
               "peak over baseline", "beyond input+result", "goal"]  # fmt: skip
    rows = []
    for (function, kind), entry in entries.items():
        goal = column_goals.MemoryGoal(function, kind)
        if "error" in entry:
            rows.append([function, kind, entry["error"][:60], "", "", "", "", "", f"n/a {goal.label()}"])
            continue
        over = goal.over(entry)
        beyond = entry["peak_over_baseline"] - entry["input_bytes"] - entry["result_bytes"]
        verdict = ("pass" if over <= 0 else "MISS") if entry["exact"] else "n/a (the peak could not be reset)"
        rows.append(
            [
                function,
                kind,
                report.bytes_label(entry["input_bytes"]),
                report.bytes_label(entry["result_bytes"]),
                report.bytes_label(entry["input_resident"]),
                report.bytes_label(entry["call_growth"]),
                report.bytes_label(entry["peak_over_baseline"]),
                report.bytes_label(beyond),
                f"{verdict} {goal.label()}",
            ]
        )
    return headers, rows


def build_columns(namespace, data, rows):
    pa, pl = namespace["pa"], namespace["pl"]
    strs = messages.block(data, rows)
    if rows > len(strs):
        strs = (strs * (rows // len(strs) + 1))[:rows]
    arr = pa.array(strs, type=pa.large_string())
    series = arr.to_pandas()
    frame = pl.from_arrow(pa.table({"text": arr}))
    small_strs = strs[:SMALL_ROWS]
    small_arr = pa.array(small_strs, type=pa.large_string())
    namespace.update(
        strs=strs,
        arr=arr,
        series=series,
        frame=frame,
        pl_series=frame.get_column("text"),
        small_strs=small_strs,
        small_arr=small_arr,
        small_series=small_arr.to_pandas(),
    )
    return strs


def header(namespace, args, cores, missing):
    pa, pd, pl = namespace["pa"], namespace["pd"], namespace["pl"]
    columns = namespace["columns"]
    lines = [
        f"column benchmark, {time.strftime('%Y-%m-%d %H:%M')}",
        f"python {platform.python_version()} ({sys.executable}), {platform.machine()}; "
        f"pandas {pd.__version__}, pyarrow {pa.__version__}, polars {pl.__version__}",
        f"cores this process may run on: {cores} ({report.cpu_list(os.sched_getaffinity(0))}) of {os.cpu_count()}",
        f"_scan {namespace['_scan'].__file__}",
        f"emoji_scan.columns {columns.__file__}" if columns else f"ours: {missing}",
        f"sections: {', '.join(args.sections)}; rows {args.rows:,}, scaling rows {args.scaling_rows:,}",
        f"{args.repetitions} interleaved repetitions, medians; a ratio is the median of the per-repetition ratios; "
        "gc off while timing; each result is freed after the clock stops",
    ]
    return lines


def main(argv=None):
    args = parse_args(argv)
    namespace, missing = import_modules()
    warnings.filterwarnings("ignore", module="polars")
    cores = len(os.sched_getaffinity(0))
    started = time.perf_counter()
    out = []

    def emit(lines):
        for line in lines:
            say(line)
            out.append(line)
        say()
        out.append("")

    emit(header(namespace, args, cores, missing))
    # Without the rows section only the small columns' rows are made here.
    made = args.rows if "rows" in args.sections else SMALL_ROWS
    say(f"making {made:,} messages ...")
    strs = build_columns(namespace, args.data, made)
    arr, series = namespace["arr"], namespace["series"]
    same = series.array._pa_array.chunks[0].buffers()[2].address == arr.buffers()[2].address
    emit(
        [
            "the column: " + messages.summary(messages.describe(strs)),
            f"  pandas Series dtype {series.dtype} over the pyarrow {arr.type} array"
            + (" (the same buffers)" if same else " (a copy)")
            + f", {report.bytes_label(arr.get_total_buffer_size())} of Arrow buffers; "
            f"polars {namespace['frame'].get_column('text').dtype}",
        ]
        + check_results(namespace, min(len(strs), 100_000))
    )

    cells = (one_thread_cells(args.rows) if "rows" in args.sections else []) + (
        small_cells() if "small" in args.sections else []
    )
    mark_missing(cells, namespace)
    say(f"timing {sum(1 for c in cells if not c.missing)} cells ...")
    time_side_by_side(cells, namespace, args.repetitions, args.batch_ms / 1e3)
    paired = paired_ratios(cells)

    for key in ("strs", "arr", "series", "frame", "pl_series"):
        namespace.pop(key)
    # The thread cells' column repeats the first block of messages: made once.
    first_block = strs if len(strs) >= min(args.scaling_rows, messages.BLOCK_ROWS) else None
    del strs, arr, series
    gc.collect()

    scaling, memory_entries = [], {}
    if "threads" in args.sections or "memory" in args.sections:
        say(f"making {args.scaling_rows:,} messages ...")
        namespace["big"] = messages.arrow_column(args.data, args.scaling_rows, first=first_block)
        del first_block
    if "threads" in args.sections:
        scaling = scaling_cells(args.scaling_rows)
        mark_missing(scaling, namespace)
        say(f"timing {sum(1 for c in scaling if not c.missing)} thread cells ...")
        time_side_by_side(scaling, namespace, args.repetitions, args.batch_ms / 1e3)
        paired.update(paired_ratios(scaling))
    if "memory" in args.sections:
        with tempfile.TemporaryDirectory(prefix="scan-columns-") as folder:
            path = Path(folder) / "messages.arrow"
            column_memory.write_input(namespace.pop("big"), path)
            gc.collect()
            for goal in column_goals.MEMORY_GOALS:
                say(f"memory of {goal.function} on {goal.input_kind} ...")
                if namespace["columns"] is None:
                    memory_entries[(goal.function, goal.input_kind)] = {"error": "not available"}
                    continue
                memory_entries[(goal.function, goal.input_kind)] = column_memory.measure(
                    goal.function, goal.input_kind, path, args.data
                )
    namespace.pop("big", None)

    all_cells = cells + scaling
    headers, rows = table(all_cells, paired, column_goals.SPEED_GOALS, cores)
    title = (
        f"time per row (ns) over {args.rows:,} chat messages, one thread unless stated "
        f"(threads=None: the {cores} cores); this/ours: the cell's time / its section's first ours cell's:"
    )
    emit([title, report.text_table(headers, rows)])
    m_title = (
        f"memory of one call on {args.scaling_rows:,} messages, threads=None, in a process of its own "
        "(input resident: RSS after reading the input less before; call growth: peak during the call less "
        "RSS before it; peak over baseline: peak less RSS before reading the input):"
    )
    if memory_entries:
        m_headers, m_rows = memory_rows(memory_entries)
        emit([m_title, report.text_table(m_headers, m_rows)])
    verdicts = goal_lines(column_goals.SPEED_GOALS, paired, all_cells, cores)
    for (function, kind), entry in memory_entries.items():
        goal = column_goals.MemoryGoal(function, kind)
        over = goal.over(entry) if entry.get("exact", True) else None
        if over is None:
            verdicts.append(f"n/a   {function} on {kind}: {goal.label()}: {entry.get('error', '')}")
        else:
            margin = f"{report.bytes_label(-over)} to spare" if over <= 0 else f"{report.bytes_label(over)} over"
            verdicts.append(f"{'pass' if over <= 0 else 'MISS':5} {function} on {kind}: {goal.label()}: {margin}")
    misses = sum(1 for line in verdicts if line.startswith("MISS"))
    unmeasured = sum(1 for line in verdicts if line.startswith("n/a"))
    emit(
        [f"goals: {len(verdicts) - misses - unmeasured} pass, {misses} not met, {unmeasured} not measured"]
        + [f"  {line}" for line in verdicts]
    )

    args.out.mkdir(parents=True, exist_ok=True)
    markdown = ["# Column benchmark", "", "```", *header(namespace, args, cores, missing), "```", "", title, ""]
    markdown += [report.markdown_table(headers, rows), ""]
    if memory_entries:
        markdown += [m_title, "", report.markdown_table(m_headers, m_rows), ""]
    markdown += ["## Goals", ""] + [f"- {line}" for line in verdicts] + [""]
    (args.out / "columns.md").write_text("\n".join(markdown), encoding="utf-8")
    (args.out / "columns.txt").write_text("\n".join(out) + "\n", encoding="utf-8")
    record = {
        "rows": args.rows,
        "scaling_rows": args.scaling_rows,
        "cores": cores,
        "cells": {c.key: {"samples": c.samples, "rows": c.rows, "statement": c.statement} for c in all_cells},
        "memory": {f"{f} {k}": e for (f, k), e in memory_entries.items()},
    }
    (args.out / "columns.json").write_text(json.dumps(record, indent=1), encoding="utf-8")
    say(f"wrote {args.out / 'columns.md'}, columns.txt and columns.json")
    say(f"total {time.perf_counter() - started:.0f} s")


if __name__ == "__main__":
    main()

"""A/B benchmark: two builds of `_scan` side by side in one process, cell by cell.

    python bench/ab.py --a PATH --b PATH [--quick | --full] [--sizes N ...]

PATH is a built `_scan` extension file, or a folder that holds one for this interpreter
(a build tree such as build/quick, a virtual environment). `tools/build-baseline REV`
builds a revision and prints the path of its module:

    python bench/ab.py --a "$(bash tools/build-baseline main)" --b build/quick

Each build is loaded from a copy of its own file under the name `_scan` (one path loaded
twice would be one library), and a second copy of A's file as the control A': the same
code at other addresses, whose ratio to A shows what noise alone makes of a ratio.
Before any timing, every cell's texts go through each build and the results must be
equal. Then each cell of bench/run.py (every text function, corpus and size, first calls
on fresh strs, with run.py's corpora and statements; on 100-byte texts also the repeated
call on one text; and the single-emoji queries) times A, B and A' in alternating chunks
of every batch (timing.Alternating), in each repetition.

B/A is the median of the ratios of B's chunks to A's of the same turns (the geometric mean
of the chunks of both loads of A), A'/A that of the control's to A's. Its standard error
comes from their spread (the median absolute deviation of the logarithms), scaled up by
how far the controls of the whole run stray beyond theirs (the chunks of a batch are not
independent). A cell is slower (or faster) when B/A lies beyond 1 by more than its noise:
the largest of Z standard errors, the control's own distance |A'/A - 1| and the least
effect of its kind (MIN_EFFECTS). The tables go to bench/results/ab.{md,txt,json}.
"""

import argparse
import hashlib
import importlib.machinery
import importlib.util
import json
import math
import os
import platform
import shutil
import statistics
import sys
import tempfile
import time
from pathlib import Path

BENCH_DIR = Path(__file__).resolve().parent
sys.path.insert(0, str(BENCH_DIR))

import corpora  # noqa: E402
import goals  # noqa: E402
import peers  # noqa: E402
import report  # noqa: E402
import run  # noqa: E402
from timing import Alternating, time_side_by_side  # noqa: E402

QUICK_REPETITIONS = 5
DEFAULT_REPETITIONS = 7
# Below these a difference is "same" however small its standard error: where a load of
# the library lies moves a call repeated in a loop (the L2 sets its code and tables take,
# the branch predictor's entries) by more than the spread of its chunks shows, the same
# way in every batch. Two loads of one file measured up to 4% apart on the repeated
# 100-byte calls and 8% on a 50 ns query, with standard errors of 0.2 to 1%; on first
# calls the memory's noise covers it.
MIN_EFFECTS = {"fresh": 0.01, "same": 0.05, "query": 0.10}
# Standard errors beyond 1 for a verdict. The chunks' ratios have heavier tails than a
# normal distribution's: A/A runs here put about one cell in 170 beyond 3.3 of them, and
# beyond 4, and none of four runs beyond 5, at which a build with the portable kernels was
# still slower on 45 of the 49 cells that 3.3 found.
Z = 5
VERDICTS = ("slower", "same", "faster")


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--a", required=True, type=Path, help="build A (the baseline): a _scan file or a folder")
    parser.add_argument("--b", required=True, type=Path, help="build B (the change): a _scan file or a folder")
    preset = parser.add_mutually_exclusive_group()
    preset.add_argument("--quick", action="store_true", help=f"sizes 100 B to 100 KB, {QUICK_REPETITIONS} repetitions")
    preset.add_argument("--full", action="store_true", help="sizes 100 B to 100 MB (takes long)")
    parser.add_argument("--sizes", type=int, nargs="+", help="corpus sizes in UTF-8 bytes")
    parser.add_argument("--data", type=Path, default=BENCH_DIR.parent / "data", help="the published data folder")
    parser.add_argument("--functions", nargs="+", choices=peers.TEXT_FUNCTIONS, default=list(peers.TEXT_FUNCTIONS))
    parser.add_argument("--corpora", nargs="+", choices=list(corpora.CORPORA), default=list(corpora.CORPORA))
    parser.add_argument(
        "--repetitions",
        type=int,
        help=f"interleaved repetitions per cell (default {DEFAULT_REPETITIONS}, quick {QUICK_REPETITIONS})",
    )
    parser.add_argument("--batch-ms", type=float, default=10.0, help="target time of one build's batch")
    parser.add_argument("--out", type=Path, default=BENCH_DIR / "results")
    args = parser.parse_args(argv)
    if args.sizes:
        args.sizes = sorted(set(args.sizes))
    else:
        args.sizes = list(run.QUICK_SIZES if args.quick else run.FULL_SIZES if args.full else run.DEFAULT_SIZES)
    if args.repetitions is None:
        args.repetitions = QUICK_REPETITIONS if args.quick else DEFAULT_REPETITIONS
    args.data = args.data.resolve()
    return args


def module_names():
    return [f"_scan{suffix}" for suffix in importlib.machinery.EXTENSION_SUFFIXES]


def find_module_file(path):
    """The `_scan` extension file that `path` is or holds (itself, at its top, or alone below it)."""
    names = module_names()
    if path.is_file():
        if path.name not in names:
            sys.exit(f"{path}: not a _scan for this interpreter (its names: {', '.join(names)})")
        return path.resolve()
    if not path.is_dir():
        sys.exit(f"{path}: no such file or folder")
    for name in names:
        if (path / name).is_file():
            return (path / name).resolve()
    found = sorted({p.resolve() for name in names for p in path.rglob(name)})
    if len(found) != 1:
        what = "no _scan" if not found else f"{len(found)} builds of _scan ({', '.join(map(str, found))})"
        sys.exit(f"{path}: holds {what} for this interpreter ({', '.join(names)}); name the file")
    return found[0]


def load_copy(source, folder):
    """The module of a copy of `source` in `folder`, under the name `_scan`, not in sys.modules."""
    folder.mkdir()
    copy = folder / source.name
    shutil.copyfile(source, copy)
    spec = importlib.util.spec_from_file_location("_scan", copy)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def mapped_ranges(path):
    """The address ranges at which this process maps `path` (Linux), or None where unknown."""
    try:
        lines = Path("/proc/self/maps").read_text().splitlines()
    except OSError:
        return None
    ranges = []
    for line in lines:
        fields = line.split(maxsplit=5)
        if len(fields) == 6 and fields[5] == str(path):
            start, end = (int(x, 16) for x in fields[0].split("-"))
            ranges.append((start, end))
    return ranges


def check_distinct(modules):
    """Lines that show the builds are distinct modules; exits where they are not."""
    files = [Path(m.__file__) for m in modules.values()]
    if len(set(files)) != len(files) or len({id(m) for m in modules.values()}) != len(files):
        sys.exit("the builds did not load as distinct modules")
    ranges = {label: mapped_ranges(Path(m.__file__)) for label, m in modules.items()}
    if any(r is None for r in ranges.values()):
        return ["distinct modules: distinct files and function objects (no /proc/self/maps to show the mappings)"]
    if not all(ranges.values()):
        sys.exit(f"a build's file is not mapped where expected: {ranges}")
    spans = sorted((start, end, label) for label, rs in ranges.items() for start, end in rs)
    for (_, end, label), (start, _, other) in zip(spans, spans[1:]):
        if start < end and label != other:
            sys.exit(f"builds {label} and {other} share mapped memory")
    return [
        "distinct modules: each build's file is mapped apart, at "
        + ", ".join(f"{label} {min(s for s, _ in rs):#x}" for label, rs in ranges.items())
    ]


def digest(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


class Cell:
    """One function on one corpus and size, or one query call; `mode` is how it is called:
    "fresh" (first calls on fresh strs), "same" (again and again on one text) or "query"."""

    def __init__(self, function, corpus, size, mode, modules):
        self.function, self.corpus, self.size, self.mode = function, corpus, size, mode
        self.samples, self.chunks, self.stats = {}, {}, None
        missing = [label for label, m in modules.items() if not hasattr(m, function)]
        self.note = f"not built in {', '.join(missing)}" if missing else ""

    @property
    def key(self):
        return f"{self.function} {self.corpus} {self.size} {self.mode}"

    def texts(self, store):
        return [self.corpus] if self.mode == "query" else store.pool(self.corpus, self.size)

    def label(self):
        if self.mode == "query":
            return f"{self.function} on {self.corpus}"
        return f"{self.function} on {self.corpus} {report.size_label(self.size)} ({self.mode})"


def make_cells(args, modules):
    """The cells in the order they are timed, by size (None: the queries, last)."""
    groups = {}
    for size in args.sizes:
        modes = ("fresh", "same") if size <= goals.OVERHEAD_SIZE else ("fresh",)
        groups[size] = [
            Cell(function, corpus, size, mode, modules)
            for corpus in args.corpora
            for function in args.functions
            for mode in modes
        ]
    groups[None] = [Cell(f, argument, len(argument.encode()), "query", modules) for f, argument in run.QUERY_CALLS]
    return groups


def check_equal(cells, modules, store):
    """Every cell's texts through every build: a line for each cell whose results differ."""
    differing = []
    for cell in cells:
        if cell.note:
            continue
        texts = cell.texts(store)
        if texts is None:
            cell.note = store.why(cell.corpus, cell.size)
            continue
        if cell.mode == "same":  # its text is the first of its fresh cell's, checked there
            continue
        for i, text in enumerate(texts):
            results = {label: getattr(m, cell.function)(text) for label, m in modules.items()}
            if any(r != results["A"] for r in results.values()):
                differing.append(
                    f"  {cell.label()}, text {i}: " + "; ".join(f"{label} {brief(r)}" for label, r in results.items())
                )
                break
    return differing


def brief(result):
    text = repr(result)
    size = f" of {len(result)}" if hasattr(result, "__len__") else ""
    return f"{type(result).__name__}{size} {text[:60]}{'...' if len(text) > 60 else ''}"


def time_cell(cell, modules, store, args):
    texts = cell.texts(store)
    statement = "f(s)" if cell.mode == "query" else peers.OURS[cell.function]
    variants = {label: {"f": getattr(m, cell.function)} for label, m in modules.items()}
    # As run.py times ours on fresh strs: a value bound per text, so that every candidate runs one loop.
    per_text = ("_", [None] * len(texts)) if cell.mode == "fresh" else None
    mode = "same" if cell.mode == "same" else "fresh"
    candidate = Alternating("builds", statement, {}, mode=mode, per_text=per_text, variants=variants)
    time_side_by_side(texts, [candidate], args.repetitions, args.batch_ms / 1e3)
    cell.samples, cell.chunks = candidate.variant_samples, candidate.chunk_samples
    cell.stats = measure(cell.chunks)


def paired(samples, top, bottom):
    """The ratios top/bottom of the same turns."""
    return [t / b for t, b in zip(samples[top], samples[bottom])]


def median_error(ratios):
    """The standard error of the median of the ratios, from the median absolute deviation
    of their logarithms (which the odd chunk that another job disturbed leaves alone)."""
    logs = [math.log(r) for r in ratios]
    centre = statistics.median(logs)
    sigma = 1.4826 * statistics.median(abs(x - centre) for x in logs)
    return 1.2533 * sigma / math.sqrt(len(logs))


def measure(chunks):
    """B/A and A'/A of a cell, and the standard error of the median of its chunks' ratios.
    B's time is set against both loads of A (the geometric mean of their chunks of the
    turn): a load of A that runs slow on a cell moves B/A half as far as A'/A."""
    b_a = [b / math.sqrt(a * c) for a, b, c in zip(chunks["A"], chunks["B"], chunks["A'"])]
    c_a = paired(chunks, "A'", "A")
    # Where the builds are alike B's ratios and the control's show the same noise: the larger counts.
    error = max(median_error(b_a), median_error(c_a))
    return {"ratio": statistics.median(b_a), "control": statistics.median(c_a), "error": error}


def error_scale(stats):
    """How many of its standard errors a control strays from 1 in a typical cell of the run
    (the median distance, as a normal distribution's 1.4826 times it), at least 1: the
    chunks of one batch share the machine's mood, so their spread understates the noise."""
    distances = [abs(math.log(s["control"])) / s["error"] for s in stats if s["error"] > 0]
    return max(1.0, 1.4826 * statistics.median(distances)) if distances else 1.0


def judge(stats, scale, mode):
    noise = max(MIN_EFFECTS[mode], Z * scale * stats["error"], abs(stats["control"] - 1))
    ratio = stats["ratio"]
    verdict = "slower" if ratio - 1 > noise else "faster" if 1 - ratio > noise else "same"
    return dict(stats, noise=noise, verdict=verdict)


def seconds_label(cell, seconds):
    """ms per MB for first calls on fresh strs, ns per call for the repeated calls and the queries."""
    if cell.mode == "fresh":
        return report.significant(report.per_mb(seconds, cell.size))
    return report.significant(seconds * 1e9)


HEADERS = ("function", "corpus", "size", "call", "A", "B", "B/A", "A'/A", "noise", "verdict")
CALL_LABELS = {"fresh": "fresh, ms/MB", "same": "repeated, ns", "query": "query, ns"}


def table_rows(cells, verdicts):
    rows = []
    for cell in cells:
        size = report.size_label(cell.size) if cell.mode != "query" else ""
        base = [cell.function, cell.corpus, size, CALL_LABELS[cell.mode]]
        v = verdicts.get(cell.key)
        if v is None:
            rows.append(base + [cell.note or "not timed", "", "", "", "", ""])
            continue
        rows.append(
            base
            + [
                seconds_label(cell, statistics.median(cell.chunks["A"])),
                seconds_label(cell, statistics.median(cell.chunks["B"])),
                f"{v['ratio']:.3f}",
                f"{v['control']:.3f}",
                f"±{v['noise'] * 100:.1f}%",
                v["verdict"],
            ]
        )
    return rows


def geometric_mean(values):
    values = list(values)
    return math.exp(sum(map(math.log, values)) / len(values))


def summary_lines(cells, verdicts, scale):
    judged = [(c, verdicts[c.key]) for c in cells if c.key in verdicts]
    if not judged:
        return ["no cell was timed"]
    counts = {v: sum(1 for _, j in judged if j["verdict"] == v) for v in VERDICTS}
    worst_cell, worst = max(judged, key=lambda cj: cj[1]["ratio"])
    lines = [
        f"{len(judged)} cells: {counts['slower']} slower beyond noise, {counts['same']} same, "
        f"{counts['faster']} faster; B/A over all cells {geometric_mean(j['ratio'] for _, j in judged):.3f} "
        f"(geometric mean), A'/A {geometric_mean(j['control'] for _, j in judged):.3f}; largest B/A "
        f"{worst['ratio']:.3f} ({worst_cell.label()}, noise ±{worst['noise'] * 100:.1f}%); "
        f"standard errors scaled by {scale:.2f} from the controls"
    ]
    for verdict in ("slower", "faster"):
        lines += [
            f"  {verdict}: {cell.label()}: B/A {j['ratio']:.3f}, noise ±{j['noise'] * 100:.1f}%"
            for cell, j in judged
            if j["verdict"] == verdict
        ]
    untimed = [c for c in cells if c.key not in verdicts]
    if untimed:
        lines.append(f"  not timed: {len(untimed)} cells, e.g. {untimed[0].label()}: {untimed[0].note}")
    return lines


def header(builds, args):
    cores = os.sched_getaffinity(0)
    lines = [
        f"_scan A/B benchmark, {time.strftime('%Y-%m-%d %H:%M')}",
        f"python {platform.python_version()} ({sys.executable}), {platform.machine()}; cores this process may run "
        f"on: {len(cores)} ({report.cpu_list(cores)}) of {os.cpu_count()}; load average "
        + " ".join(f"{x:.1f}" for x in os.getloadavg()),
    ]
    lines += [f"{label:2} {path} (sha256 {sha[:16]})" for label, (path, sha) in builds.items()]
    if builds["A"][1] == builds["B"][1]:
        lines.append("A and B are the same file: an A/A run, in which every cell should be same")
    lines += [
        f"sizes {', '.join(report.size_label(s) for s in args.sizes)}; {args.repetitions} repetitions, each a "
        f"batch of every build in {Alternating.CHUNKS} alternating chunks, the builds' order taking every "
        "permutation in turn; fresh: first calls on fresh strs, as run.py times ours; repeated: one 100-byte "
        "text again and again; query: run.py's single-emoji calls",
        "B/A, A'/A: medians of the ratios of the chunks of the same turns, B's to both loads of A's (their "
        "geometric mean); A' is A's file loaded again; noise: "
        f"the largest of {Z:g} standard errors of B/A (scaled by the controls' spread), |A'/A - 1| and "
        + ", ".join(f"{effect:.0%} ({CALL_LABELS[mode].split(',')[0]})" for mode, effect in MIN_EFFECTS.items())
        + "; slower, faster: B/A beyond 1 by more than the noise",
    ]
    return lines


def main(argv=None):
    args = parse_args(argv)
    started = time.perf_counter()
    sources = {"A": find_module_file(args.a), "B": find_module_file(args.b)}
    sources["A'"] = sources["A"]
    builds = {label: (path, digest(path)) for label, path in sources.items()}
    out = []

    def emit(lines):
        for line in lines:
            run.say(line)
            out.append(line)
        run.say()
        out.append("")

    with tempfile.TemporaryDirectory(prefix="scan-ab-") as folder:
        modules = {
            label: load_copy(path, Path(folder) / f"build-{i}") for i, (label, path) in enumerate(sources.items())
        }
        emit(header(builds, args) + check_distinct(modules))
        store = run.Corpora(args.data, modules["A"])
        groups = make_cells(args, modules)
        cells = [cell for group in groups.values() for cell in group]
        run.say("checking that the builds give equal results on every cell ...")
        differing = []
        for size, group in groups.items():
            differing += check_equal(group, modules, store)
            if size is not None and size >= 1_000_000:
                store.drop_size(size)  # built again in its turn, so that one large size is held at a time
        if differing:
            emit(["the builds' results differ, so they are not timed:"] + differing)
            sys.exit(1)
        emit(["results: equal on every cell"])

        run.say("timing (one line per cell as it finishes):")
        for size, group in groups.items():
            for cell in group:
                if cell.note:
                    continue
                time_cell(cell, modules, store, args)
                s = cell.stats
                run.say(
                    f"  {cell.function:20} {cell.corpus:10} {report.size_label(cell.size):>7} {cell.mode:6}: "
                    f"B/A {s['ratio']:.3f}, A'/A {s['control']:.3f}, standard error {s['error'] * 100:.1f}%"
                )
            if size is not None:
                store.drop_size(size)
        run.say()

    timed = [cell for cell in cells if cell.stats]
    scale = error_scale([cell.stats for cell in timed])
    verdicts = {cell.key: judge(cell.stats, scale, cell.mode) for cell in timed}
    rows = table_rows(cells, verdicts)
    title = (
        "A and B per cell (medians of their chunks, which a job that takes the core for a few ms leaves alone; "
        "fresh in ms per MB of UTF-8, repeated and query in ns per call):"
    )
    emit([title, report.text_table(HEADERS, rows)])
    summary = summary_lines(cells, verdicts, scale)
    emit(summary)

    args.out.mkdir(parents=True, exist_ok=True)
    markdown = ["# _scan A/B benchmark", "", "```", *header(builds, args), "```", "", title, ""]
    markdown += [report.markdown_table(HEADERS, rows), "", "## Summary", "", "```", *summary, "```", ""]
    (args.out / "ab.md").write_text("\n".join(markdown), encoding="utf-8")
    (args.out / "ab.txt").write_text("\n".join(out) + "\n", encoding="utf-8")
    record = {
        "builds": {label: {"path": str(path), "sha256": sha} for label, (path, sha) in builds.items()},
        "sizes": args.sizes,
        "repetitions": args.repetitions,
        "min_effects": MIN_EFFECTS,
        "z": Z,
        "error_scale": scale,
        "cells": [
            {
                "function": c.function,
                "corpus": c.corpus,
                "size": c.size,
                "mode": c.mode,
                "note": c.note,
                "samples": c.samples,
                "chunks": c.chunks,
                **verdicts.get(c.key, {}),
            }
            for c in cells
        ],
    }
    (args.out / "ab.json").write_text(json.dumps(record, indent=1), encoding="utf-8")
    run.say(f"wrote {args.out / 'ab.md'}, ab.txt and ab.json")
    run.say(f"total {time.perf_counter() - started:.0f} s")


if __name__ == "__main__":
    main()

"""Each implementation of the text kernels side by side: a table of corpus x operation.

    python bench/implementations.py [--build DIR] [--sizes N ...] [--corpora ...] [--rounds R]

The module chooses its implementation once, at load (SCAN_IMPLEMENTATION, see
src/text/implementation.hpp), so each implementation runs in an interpreter of its own,
pinned to one core: scalar, sse2 and avx2 (neon on AArch64), as many as the processor runs.
Every cell times first calls on fresh strs (timing.py) of emoji_count, demojize and
replace_emoji, and the floor of one pass, `s.count(c)` of a character c absent from s, in
the same interpreter. The rounds run every implementation's interpreter in turn, in
rotating order, and a cell's time is the median over the rounds; avx2/sse2 is the median
of the rounds' ratios (a time ratio: below 1 is faster; its inverse is the speed-up).
The corpora are built once, by the parent, and every interpreter times the same texts.
The table goes to bench/results/implementations.{md,json}.
"""

import argparse
import json
import os
import pickle
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

BENCH_DIR = Path(__file__).resolve().parent
sys.path.insert(0, str(BENCH_DIR))

import corpora  # noqa: E402
import peers  # noqa: E402
from timing import Candidate, time_side_by_side  # noqa: E402

NAMES = ("scalar", "sse2", "avx2", "neon")
FUNCTIONS = ("emoji_count", "demojize", "replace_emoji")
CORPORA = ("ascii", "latin1", "french", "cjk", "cjk_emoji", "chat", "dense")
VARIABLE = "SCAN_IMPLEMENTATION"


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument(
        "--build", type=Path, help="a folder that holds the _scan to time (default: the importable one)"
    )
    parser.add_argument("--sizes", type=int, nargs="+", default=[1_000_000], help="corpus sizes in UTF-8 bytes")
    parser.add_argument("--corpora", nargs="+", choices=list(corpora.CORPORA), default=list(CORPORA))
    parser.add_argument("--functions", nargs="+", choices=FUNCTIONS, default=list(FUNCTIONS))
    parser.add_argument("--rounds", type=int, default=3, help="interpreters per implementation, in turn")
    parser.add_argument("--repetitions", type=int, default=5, help="interleaved repetitions per cell and round")
    parser.add_argument("--batch-ms", type=float, default=10.0)
    parser.add_argument("--data", type=Path, default=BENCH_DIR.parent / "data")
    parser.add_argument("--out", type=Path, default=BENCH_DIR / "results")
    parser.add_argument("--worker", help=argparse.SUPPRESS)
    parser.add_argument("--texts", type=Path, help=argparse.SUPPRESS)
    return parser.parse_args(argv)


def environment(args, name):
    env = dict(os.environ)
    env[VARIABLE] = name
    if args.build:
        env["PYTHONPATH"] = os.pathsep.join([str(args.build.resolve()), env.get("PYTHONPATH", "")])
    return env


def worker(args):
    """Times every cell with the implementation the environment names; prints JSON."""
    cores = sorted(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else []
    if cores:
        os.sched_setaffinity(0, {cores[-1]})
    import _scan
    from emoji_scan import _columns

    assert _columns.implementation == args.worker, (_columns.implementation, args.worker)
    with open(args.texts, "rb") as f:
        cells = pickle.load(f)
    times = {}
    for key, texts in cells.items():
        absent = ("absent", [peers.absent_character(t) for t in texts])
        nothing = ("_", [None] * len(texts))
        for function in args.functions:
            candidates = [
                Candidate("ours", "f(s)", {"f": getattr(_scan, function)}, per_text=nothing),
                Candidate("floor", peers.LIMIT_SCAN, {}, per_text=absent),
            ]
            medians = time_side_by_side(texts, candidates, args.repetitions, args.batch_ms / 1e3)
            times[f"{key}|{function}"] = medians
    print(json.dumps(times))


def runs_here(args, name):
    done = subprocess.run(
        [sys.executable, "-c", "import _scan"], env=environment(args, name), capture_output=True, text=True
    )
    return done.returncode == 0


def fmt(seconds):
    return f"{seconds * 1e6:9.1f}"


def main(argv=None):
    args = parse_args(argv)
    if args.worker:
        worker(args)
        return
    names = [name for name in NAMES if runs_here(args, name)]
    print(f"implementations that run here: {', '.join(names)}")
    cells = {}
    for name in args.corpora:
        for size in args.sizes:
            cells[f"{name}|{size}"] = corpora.build_pool(name, size, args.data)
    results = {name: [] for name in names}
    with tempfile.TemporaryDirectory() as folder:
        texts = Path(folder) / "texts.pickle"
        with open(texts, "wb") as f:
            pickle.dump(cells, f)
        for round_ in range(args.rounds):
            order = names[round_ % len(names) :] + names[: round_ % len(names)]
            for name in order:
                command = [sys.executable, __file__, "--worker", name, "--texts", str(texts)]
                command += ["--repetitions", str(args.repetitions), "--batch-ms", str(args.batch_ms)]
                command += ["--functions", *args.functions]
                done = subprocess.run(command, env=environment(args, name), capture_output=True, text=True)
                if done.returncode != 0:
                    sys.exit(f"the {name} interpreter failed:\n{done.stderr}")
                results[name].append(json.loads(done.stdout))
                print(f"round {round_ + 1}/{args.rounds}: {name} done", flush=True)
    header = ["corpus", "size", "function", *[f"{n} us" for n in names], "floor us"]
    if "avx2" in names and "sse2" in names:
        header.append("avx2/sse2")
    rows = []
    for key in cells:
        corpus, size = key.split("|")
        for function in args.functions:
            cell = f"{key}|{function}"
            row = [corpus, size, function]
            for name in names:
                row.append(fmt(statistics.median(r[cell]["ours"] for r in results[name])))
            floors = [r[cell]["floor"] for name in names for r in results[name]]
            row.append(fmt(statistics.median(floors)))
            if "avx2" in names and "sse2" in names:
                ratios = [a[cell]["ours"] / s[cell]["ours"] for a, s in zip(results["avx2"], results["sse2"])]
                row.append(f"{statistics.median(ratios):.3f}")
            rows.append(row)
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(cell.strip() for cell in row) + " |" for row in rows]
    table = "\n".join(lines)
    print(table)
    args.out.mkdir(parents=True, exist_ok=True)
    (args.out / "implementations.md").write_text(
        "First calls on fresh strs, one core, median over rounds of an interpreter per implementation; "
        "avx2/sse2 is a time ratio.\n\n" + table + "\n",
        encoding="utf-8",
    )
    (args.out / "implementations.json").write_text(json.dumps({"header": header, "rows": rows}, indent=1))


if __name__ == "__main__":
    main()

"""The emoji-scan command on a 1 GB chat file, against the shell tools that read the same bytes.

The file is made in a temporary folder from the chat messages of bench/messages.py (one a line;
the first block of 1M messages, about 50 MB, repeated) and deleted at the end. Each command runs
with its output to /dev/null, the file in the page cache, the commands interleaved over the
repetitions; the table shows each one's median wall time, its throughput, its peak RSS, and each
goal (GOALS, below) with pass or MISS. `-j 8` uses at most the cores the process may run on, which
the header prints: run it under taskset with the cores to judge.

    python bench/cli.py [--size-mb 1000] [--repetitions 3] [--out bench/results/cli.md]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

if __package__ in (None, ""):
    sys.path.insert(0, str(Path(__file__).resolve().parent))

import messages

SCAN = [sys.executable, "-m", "emoji_scan"]
# The commands, by the label the goals name them with; {path} is the chat file.
COMMANDS = {
    "wc -m": ["wc", "-m", "{path}"],
    "iconv -f UTF-8 -t UTF-8": ["iconv", "-f", "UTF-8", "-t", "UTF-8", "{path}"],
    "emoji-scan count -j 1": [*SCAN, "count", "-q", "-j", "1", "{path}"],
    "emoji-scan count -j 8": [*SCAN, "count", "-q", "-j", "8", "{path}"],
    "emoji-scan demojize -j 1": [*SCAN, "demojize", "-q", "-j", "1", "{path}"],
}


@dataclass(frozen=True)
class Goal:
    ours: str
    other: str
    bound: float  # the other's time / ours must reach it

    def label(self):
        return f">={self.bound:g}x as fast as {self.other}"


GOALS = (
    Goal("emoji-scan count -j 1", "wc -m", 1),
    Goal("emoji-scan count -j 8", "wc -m", 4),
    Goal("emoji-scan demojize -j 1", "iconv -f UTF-8 -t UTF-8", 1),
)
# Streaming keeps the memory bounded whatever the size of the file.
MEMORY_GOAL_MB = 512


def make_file(path, size):
    lines = "\n".join(
        "" if m is None else m for m in messages.block(Path(__file__).resolve().parents[1] / "data", 10**6)
    )
    block = (lines + "\n").encode()
    with open(path, "wb") as out:
        written = 0
        while written < size:
            out.write(block)
            written += len(block)
    return written


def run(command, path):
    """Wall seconds and peak RSS (MB) of one run."""
    argv = [part.format(path=path) for part in command]
    environment = dict(os.environ, LC_ALL="C.UTF-8")
    start = time.perf_counter()
    process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, env=environment)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    if status != 0:
        raise SystemExit(f"{' '.join(argv)} failed with status {status}")
    return seconds, usage.ru_maxrss / 1024


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--size-mb", type=int, default=1000)
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--out", type=Path, default=Path(__file__).resolve().parent / "results" / "cli.md")
    parser.add_argument("--make", help=argparse.SUPPRESS)
    args = parser.parse_args(argv)
    if args.make:
        make_file(args.make, args.size_mb * 10**6)
        return 0
    cores = sorted(os.sched_getaffinity(0))
    lines = [
        f"emoji-scan on {args.size_mb} MB of chat messages, {args.repetitions} repetitions; "
        f"cores the process may run on: {len(cores)} ({','.join(map(str, cores))})",
    ]
    if len(cores) < 8:
        lines.append(f"-j 8 ran on {len(cores)} cores: its figure is that of {len(cores)} threads at most")
    with tempfile.TemporaryDirectory(prefix="emoji-scan-bench-") as folder:
        path = os.path.join(folder, "chat.txt")
        # Made by a process of its own, so that the commands, forked from this small one, report
        # their own peak RSS, not the messages' memory.
        subprocess.run([sys.executable, __file__, "--make", path, "--size-mb", str(args.size_mb)], check=True)
        size = os.path.getsize(path)
        subprocess.run(["cat", path], stdout=subprocess.DEVNULL, check=True)
        times = {label: [] for label in COMMANDS}
        memory = dict.fromkeys(COMMANDS, 0.0)
        for _ in range(args.repetitions):
            for label, command in COMMANDS.items():
                seconds, peak = run(command, path)
                times[label].append(seconds)
                memory[label] = max(memory[label], peak)
    median = {label: statistics.median(values) for label, values in times.items()}
    lines += ["", "| command | s | MB/s | peak RSS MB |", "|---|---|---|---|"]
    for label in COMMANDS:
        lines.append(f"| `{label}` | {median[label]:.2f} | {size / 1e6 / median[label]:,.0f} | {memory[label]:,.0f} |")
    lines += ["", "| goal | ratio | |", "|---|---|---|"]
    missed = 0
    for goal in GOALS:
        ratio = median[goal.other] / median[goal.ours]
        met = ratio >= goal.bound
        missed += not met
        lines.append(f"| `{goal.ours}` {goal.label()} | {ratio:.2f}x | {'pass' if met else 'MISS'} |")
    for label in COMMANDS:
        if label.startswith("emoji-scan"):
            met = memory[label] <= MEMORY_GOAL_MB
            missed += not met
            lines.append(
                f"| `{label}` peak RSS <= {MEMORY_GOAL_MB} MB | {memory[label]:,.0f} MB | {'pass' if met else 'MISS'} |"
            )
    text = "\n".join(lines) + "\n"
    print(text)
    args.out.parent.mkdir(parents=True, exist_ok=True)
    args.out.write_text(text, encoding="utf-8")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())

"""The first demojize in each language against the second, each language in new processes.

A language's first call reads that language's names, which no earlier call in the process
touched: their entries of the printed-name table and their bytes in the string pool,
pages that fault in at their first read. Each language runs in PROCESSES interpreters of
its own. Each first warms what every language shares, so that only the language's own
part is left to the first timed call: replace_emoji on the message (the scanner's tables
and the rewrite) and demojize in the language on a text without emoji (the entry and the
language argument). Then it times demojize of the message in the language on a fresh
copy, which is the first call (and counts its page faults), then on another fresh copy,
the second. The figures are
the medians over the processes (of each process's ratio, for the ratio), and the goal is
FIRST_CALL_BOUND in goals.py.
"""

import json
import os
import resource
import statistics
import subprocess
import sys
import time
from pathlib import Path

BENCH_DIR = Path(__file__).resolve().parent
PROCESSES = 7
MESSAGE_LENGTH = 100


def child(language, message):
    import _scan
    from timing import fresh_copy

    _scan.replace_emoji(fresh_copy(message))
    _scan.demojize(fresh_copy("no emoji here"), language=language)
    first_text, second_text = fresh_copy(message), fresh_copy(message)
    faults = resource.getrusage(resource.RUSAGE_SELF).ru_minflt
    start = time.perf_counter()
    _scan.demojize(first_text, language=language)
    middle = time.perf_counter()
    faults = resource.getrusage(resource.RUSAGE_SELF).ru_minflt - faults
    _scan.demojize(second_text, language=language)
    end = time.perf_counter()
    print(json.dumps({"first": middle - start, "second": end - middle, "faults": faults}))


def languages(module):
    """Every language demojize takes: the module's own, and the English aliases."""
    return [*module.LANGUAGES, "alias"]


def measure(module, message, processes=PROCESSES):
    """Per language: the medians of the first and the second call (seconds), of their
    ratio and of the page faults of the first call, or an error."""
    module_dir = Path(module.__file__).resolve().parent
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join(p for p in (str(module_dir), str(BENCH_DIR), env.get("PYTHONPATH", "")) if p)
    results = []
    for language in languages(module):
        firsts, seconds, faults, error = [], [], [], None
        for _ in range(processes):
            done = subprocess.run(
                [sys.executable, str(Path(__file__).resolve()), language],
                input=message,
                env=env,
                capture_output=True,
                text=True,
                encoding="utf-8",
            )
            if done.returncode != 0:
                error = (done.stderr.strip().splitlines() or ["failed"])[-1]
                break
            figures = json.loads(done.stdout.strip().splitlines()[-1])
            firsts.append(figures["first"])
            seconds.append(figures["second"])
            faults.append(figures["faults"])
        entry = {"language": language}
        if error:
            entry["error"] = error
        else:
            entry["first"], entry["second"] = statistics.median(firsts), statistics.median(seconds)
            # Each process's two calls ran moments apart: the median of their ratios is
            # steadier on a busy machine than the ratio of the medians.
            entry["ratio"] = statistics.median(f / s for f, s in zip(firsts, seconds))
            entry["faults"] = statistics.median(faults)
        results.append(entry)
    return results


def message_of(text):
    """The first MESSAGE_LENGTH characters of a chat text, which hold a few emoji."""
    return text[:MESSAGE_LENGTH]


if __name__ == "__main__":
    sys.stdin.reconfigure(encoding="utf-8")
    child(sys.argv[1], sys.stdin.read())

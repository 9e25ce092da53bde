"""The first demojize in each language against the second, each language in new processes.

A language's first call reads that language's names, which no earlier call in the process
touched: their entries of the printed-name table and their bytes in the string pool,
pages that fault in at their first read. Each language runs in PROCESSES interpreters of
its own. Each first warms what every language shares, so that only the language's own
part is left to the first timed call: replace_emoji on the message (the scanner's tables),
demojize of the message in a language whose names lie far from this one's (the rewrite's
code for the message's form)
and demojize in the language on a text without emoji (the language argument). Then it
times demojize of the message in the language on a fresh copy, which is the first call
(and counts its page faults), then on another fresh copy, the second. The figures are the
medians over the processes (of each process's ratio, for the ratio), and the goal is
FIRST_CALL_BOUND in goals.py. The same runs without the call in another language give
the process's first demojize of a text with emoji, which also faults in the rewrite's code
that no language owns: it is shown beside the goal, not judged by it.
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


def child(language, other, message):
    """other: the language of the call that warms the rewrite's code, or "-" for none."""
    import _scan
    from timing import fresh_copy

    _scan.replace_emoji(fresh_copy(message))
    if other != "-":
        _scan.demojize(fresh_copy(message), language=other)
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
    ratio and of the page faults of the first call, and the same with the prefix cold_
    for the process's first demojize; or an error."""
    module_dir = Path(module.__file__).resolve().parent
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join(p for p in (str(module_dir), str(BENCH_DIR), env.get("PYTHONPATH", "")) if p)
    results = []
    codes = languages(module)
    for at, language in enumerate(codes):
        entry = {"language": language}
        # The language halfway round the list, whose names lie far from this one's.
        far = codes[(at + len(codes) // 2) % len(codes)]
        for prefix, other in (("", far), ("cold_", "-")):
            figures, error = runs(language, other, message, processes, env)
            if error:
                entry["error"] = error
                break
            firsts, seconds, faults = ([f[key] for f in figures] for key in ("first", "second", "faults"))
            entry[prefix + "first"], entry[prefix + "second"] = statistics.median(firsts), statistics.median(seconds)
            # Each process's two calls ran moments apart: the median of their ratios is
            # steadier on a busy machine than the ratio of the medians.
            entry[prefix + "ratio"] = statistics.median(f / s for f, s in zip(firsts, seconds))
            entry[prefix + "faults"] = statistics.median(faults)
        results.append(entry)
    return results


def runs(language, other, message, processes, env):
    """The figures of each process, or an error."""
    figures = []
    for _ in range(processes):
        done = subprocess.run(
            [sys.executable, str(Path(__file__).resolve()), language, other],
            input=message,
            env=env,
            capture_output=True,
            text=True,
            encoding="utf-8",
        )
        if done.returncode != 0:
            return None, (done.stderr.strip().splitlines() or ["failed"])[-1]
        figures.append(json.loads(done.stdout.strip().splitlines()[-1]))
    return figures, None


def message_of(text):
    """The first MESSAGE_LENGTH characters of a chat text, which hold a few emoji."""
    return text[:MESSAGE_LENGTH]


if __name__ == "__main__":
    sys.stdin.reconfigure(encoding="utf-8")
    child(sys.argv[1], sys.argv[2], sys.stdin.read())

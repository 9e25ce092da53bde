"""Every implementation of the text kernels the processor runs gives the same results.

The module chooses its implementation once, at load, from SCAN_IMPLEMENTATION (or the best
the processor runs), so each runs in an interpreter of its own: every text function over the
generated texts, texts of every width at the lengths around the blocks and groups of every
block, and the column functions over the same texts as rows. A name the processor cannot run,
or that names none, fails the import with an error that names the choices.
"""

import json
import os
import subprocess
import sys
from functools import lru_cache
from pathlib import Path

import pytest

import _scan
from emoji_reference import emoji_sequences, generated_texts

NAMES = ("scalar", "sse2", "avx2", "neon")
VARIABLE = "SCAN_IMPLEMENTATION"

# What each interpreter computes of the texts in the file it is given: the repr of every result.
PROGRAM = r"""
import json, sys
import _scan
from emoji_scan import _columns, columns
texts = json.load(open(sys.argv[1], encoding="utf-8"))
def run(function, *arguments):
    try:
        return repr(function(*arguments))
    except Exception as error:
        return type(error).__name__
results = []
for text in texts:
    results.append([
        run(_scan.emoji_count, text),
        run(_scan.emoji_count, text, True),
        run(_scan.emoji_list, text),
        run(_scan.distinct_emoji_list, text),
        run(_scan.demojize, text),
        run(_scan.demojize, text, "fr", ("\u00ab", "\u00bb")),
        run(_scan.replace_emoji, text),
        run(_scan.replace_emoji, text, "\U0001F44D"),
        run(_scan.replace_emoji, text, "\u00e9"),
        run(_scan.purely_emoji, text),
        run(lambda t: _scan.emojize(_scan.demojize(t)), text),
    ])
column_results = []
try:
    import pyarrow as pa
except ImportError:
    pa = None
if pa is not None:
    rows = pa.array([t for t in texts if not any(0xD800 <= ord(c) <= 0xDFFF for c in t)], pa.large_string())
    for name in ("emoji_count", "emoji_list", "demojize", "replace_emoji", "emojize", "purely_emoji"):
        column_results.append(repr(getattr(columns, name)(rows).to_pylist()))
print(json.dumps({"implementation": _columns.implementation, "results": results, "columns": column_results}))
"""


def environment(name):
    env = dict(os.environ)
    env[VARIABLE] = name
    here = [str(Path(_scan.__file__).resolve().parent)]
    env["PYTHONPATH"] = os.pathsep.join(here + [p for p in sys.path if p])
    return env


def run(name, texts_file):
    return subprocess.run(
        [sys.executable, "-c", PROGRAM, str(texts_file)],
        env=environment(name),
        capture_output=True,
        text=True,
        timeout=300,
    )


@lru_cache(maxsize=None)
def texts():
    """Texts of every width with emoji, selectors, keycaps and surrogates, at lengths around
    a block and a group of eight blocks of every block (up to 32 bytes)."""
    out = list(generated_texts())
    sequences = sorted(emoji_sequences())
    backgrounds = ("a", "\u00e9", "\u4e00", "\U00010400")
    pieces = sequences[::37] + ["#\ufe0f\u20e3", "1\u20e3", "\ufe0f", "\ufe0e", "\u00a9", "\u00ae", "\ud800", "\udfff"]
    for background in backgrounds:
        for length in (0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 255, 256, 257):
            out.append(background * length)
            for i, piece in enumerate(pieces[:: max(1, len(pieces) // 12)]):
                at = (i * 7) % (length + 1)
                out.append(background * at + piece + background * (length - at))
    return out


@pytest.fixture(scope="module")
def texts_file(tmp_path_factory):
    path = tmp_path_factory.mktemp("implementations") / "texts.json"
    path.write_text(json.dumps(texts(), ensure_ascii=True), encoding="utf-8")
    return path


@pytest.fixture(scope="module")
def outcomes(texts_file):
    return {name: run(name, texts_file) for name in NAMES}


def runnable(outcomes):
    return {name: done for name, done in outcomes.items() if done.returncode == 0}


def test_the_baselines_run(outcomes):
    ran = runnable(outcomes)
    assert "scalar" in ran, outcomes["scalar"].stderr
    # The best is chosen when the variable is empty.
    if os.uname().machine in ("x86_64", "AMD64"):
        assert "sse2" in ran, outcomes["sse2"].stderr


def test_every_implementation_gives_the_same_results(outcomes):
    ran = runnable(outcomes)
    results = {name: json.loads(done.stdout) for name, done in ran.items()}
    for name, result in results.items():
        assert result["implementation"] == name
    first, *others = results
    for name in others:
        assert len(results[name]["results"]) == len(texts())
        for i, (a, b) in enumerate(zip(results[first]["results"], results[name]["results"])):
            assert a == b, f"{first} and {name} differ on text {i}: {texts()[i]!r}"
        assert results[name]["columns"] == results[first]["columns"], f"{first} and {name} differ on the columns"


def test_a_name_that_cannot_run_fails_the_import(outcomes):
    for name, done in outcomes.items():
        if done.returncode != 0:
            assert "ImportError" in done.stderr and f"{VARIABLE} is '{name}'" in done.stderr, done.stderr
            assert "scalar" in done.stderr.splitlines()[-1]


def test_an_unknown_name_fails_the_import_naming_the_choices(tmp_path):
    done = subprocess.run(
        [sys.executable, "-c", "import _scan"], env=environment("sse9"), capture_output=True, text=True, timeout=60
    )
    assert done.returncode != 0
    message = done.stderr.strip().splitlines()[-1]
    assert message.startswith("ImportError: SCAN_IMPLEMENTATION is 'sse9', which names no implementation")
    assert "scalar" in message


def test_no_name_chooses_the_best(texts_file):
    chosen = subprocess.run(
        [sys.executable, "-c", "from emoji_scan import _columns; print(_columns.implementation)"],
        env=environment(""),
        capture_output=True,
        text=True,
        timeout=60,
    )
    assert chosen.returncode == 0, chosen.stderr
    assert chosen.stdout.strip() in NAMES

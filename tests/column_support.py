"""Helpers of the column tests: the optional libraries, the rows the columns are made of, and each
row's result as the str function gives it."""

import importlib
import platform
import random
from functools import lru_cache
from importlib.machinery import SourceFileLoader
from importlib.util import module_from_spec, spec_from_loader
from pathlib import Path

import pytest
from emoji_reference import emoji_sequences, generated_texts

import _scan
from support import HAS_NOTES

FUZZ = Path(__file__).resolve().parent / "fuzz"

# The machines for which pyarrow, pandas and polars publish wheels. Elsewhere (s390x, under
# emulation here) none can be installed from PyPI, and the tests that need one skip; on these
# machines the test extra installs them, and a missing one fails.
WHEEL_MACHINES = {"x86_64", "AMD64", "aarch64", "arm64"}


def library(name):
    """The module, imported; a skip (for a whole test module) where no wheel of it can exist."""
    try:
        return importlib.import_module(name)
    except ImportError:
        machine = platform.machine()
        if machine not in WHEEL_MACHINES:
            pytest.skip(f"{name} publishes no wheel for {machine}", allow_module_level=True)
        pytest.fail(f"{name} is not installed: the test extra installs it (pip install '.[test]')", pytrace=False)


def outcome(call, row):
    """The result of the str function for one row of a column: None for a null row and for a
    row whose value the function rejects with ValueError."""
    if row is None:
        return None
    try:
        return call.on(row)()
    except ValueError:
        return None


@lru_cache(maxsize=None)
def fuzz_seed_texts():
    """The texts of the fuzzers' seeds (those that the data does not give) and of their
    regression inputs, the option byte of those that have one taken off."""
    loader = SourceFileLoader("make_seeds", str(FUZZ / "make-seeds"))
    seeds = module_from_spec(spec_from_loader(loader.name, loader))
    loader.exec_module(seeds)
    texts = list(seeds.EXTRA_TEXTS) + [case[-1] for case in seeds.EMOJIZE_CASES]
    with_option = {"emojize_fuzzer", "name_lookup_fuzzer", "text_building_fuzzer"}
    for folder in sorted((FUZZ / "regressions").iterdir()):
        for path in sorted(folder.iterdir()):
            data = path.read_bytes()
            if folder.name in with_option:
                data = data[1:].rsplit(b"\x1f", 1)[-1]
            texts.append(data.decode("utf-8", "replace"))
    return texts


WORDS = "hey ok so the meeting is at 10 lol thanks see you soon café naïve 日本語 привет :) :-( ::".split()


def chat_messages(count, seed=7):
    """Chat-like messages: words, emoji of every kind, names between colons, now and then."""
    rng = random.Random(seed)
    emoji = sorted(emoji_sequences())
    messages = []
    for _ in range(count):
        parts = []
        for _ in range(rng.randint(0, 12)):
            roll = rng.random()
            if roll < 0.2:
                parts.append(rng.choice(emoji))
            elif roll < 0.27:
                parts.append(_scan.demojize(rng.choice(emoji)))
            else:
                parts.append(rng.choice(WORDS))
        messages.append(" ".join(parts) if rng.random() < 0.8 else "".join(parts))
    return messages


@lru_cache(maxsize=None)
def sample_rows():
    """Rows of every kind, with empty and null rows among them: a share of the emoji sequences,
    their names, generated fragments, the fuzz seeds and chat messages."""
    sequences = sorted(emoji_sequences())[::5]
    rows = (
        sequences
        + [_scan.demojize(emoji) for emoji in sequences[::3]]
        + [_scan.demojize(emoji, language="alias") for emoji in sequences[1::7]]
        + generated_texts(300)
        + fuzz_seed_texts()
        + chat_messages(400)
    )
    random.Random(3).shuffle(rows)
    for position in range(0, len(rows), 23):
        rows[position] = None
    for position in range(11, len(rows), 31):
        rows[position] = ""
    return tuple(rows)


# Arguments that the str function rejects: the column function raises its exception.
BAD_ARGUMENTS = [
    ("demojize", {"language": "xx"}),
    ("demojize", {"language": "EN"}),
    ("demojize", {"language": 5}),
    ("demojize", {"delimiters": (":",)}),
    ("demojize", {"delimiters": ":"}),
    ("demojize", {"delimiters": (":", 5)}),
    ("emojize", {"variant": "text"}),
    ("emojize", {"language": "alias", "delimiters": ("\ud800", ":")}),
    ("emoji_count", {"unique": 1}),
    ("emoji_count", {"unique": None}),
    ("replace_emoji", {"replace": 5}),
    ("get_emoji_by_name", {"language": "english"}),
]


def raised_by(function, *args, **kwargs):
    with pytest.raises(Exception) as raised:
        function(*args, **kwargs)
    error = raised.value
    return type(error), str(error), getattr(error, "__notes__", None)


def expect_row_note(error, row, *scan_notes):
    """The exception carries the str function's notes (where the interpreter has notes), then
    "row N", which the column functions add on every version (on 3.10 into __notes__)."""
    assert getattr(error, "__notes__", None) == [*(scan_notes if HAS_NOTES else ()), f"row {row}"]

"""An independent reading of the published emoji test data, and generated texts to scan.

The reference scanner works on Python strings with a set of sequences, so it shares
nothing with the module's trie but the data file both are made from.
"""

import os
import random
from functools import lru_cache
from pathlib import Path

import pytest

# The project's data/ folder, which every checkout and the sdist hold.
DATA = Path(os.environ.get("SCAN_TEST_DATA", Path(__file__).resolve().parents[1] / "data"))
EMOJI_TEST = DATA / "unicode" / "emoji-17.0" / "emoji-test.txt"
# A test whose data is missing fails; SCAN_REQUIRE_DATA=0 lets it skip instead.
REQUIRE_DATA = os.environ.get("SCAN_REQUIRE_DATA") != "0"


def data_missing(path):
    """Fails the test, or skips it where SCAN_REQUIRE_DATA=0 allows that."""
    where = (
        "the tests need the project's data/ folder, which a checkout and the sdist hold (SCAN_TEST_DATA names another)"
    )
    if REQUIRE_DATA:
        pytest.fail(f"no published data at {path}: {where}; SCAN_REQUIRE_DATA=0 skips instead", pytrace=False)
    pytest.skip(f"no published data at {path}: {where}")


@lru_cache(maxsize=None)
def emoji_sequences():
    """Every sequence of emoji-test.txt as a str; the test skips or fails when the data is absent."""
    if not EMOJI_TEST.is_file():
        data_missing(EMOJI_TEST)
    sequences = set()
    for line in EMOJI_TEST.read_text(encoding="utf-8").splitlines():
        fields = line.split("#", 1)[0].split(";")
        if len(fields) == 2:
            sequences.add("".join(chr(int(cp, 16)) for cp in fields[0].split()))
    return frozenset(sequences)


def reference_matches(text):
    """(start, end) code point offsets of the leftmost-longest emoji, stepping one character on a miss."""
    sequences = emoji_sequences()
    longest = max(map(len, sequences))
    matches = []
    pos = 0
    while pos < len(text):
        for length in range(min(longest, len(text) - pos), 0, -1):
            if text[pos : pos + length] in sequences:
                matches.append((pos, pos + length))
                pos += length
                break
        else:
            pos += 1
    return matches


# Pieces of emoji sequences and their neighbours: whole emoji, joiners, both
# selectors, skin tones, regional indicators, keycap parts, tag characters,
# digits, letters, and characters of every UTF-8 length.
FRAGMENTS = [
    "\U0001f600",
    "\U0001f44d",
    "\U0001f3fb",
    "\U0001f3fd",
    "\u200d",
    "\ufe0f",
    "\ufe0e",
    "\U0001f468",
    "\U0001f469",
    "\U0001f467",
    "\U0001f466",
    "\u2764",
    "\U0001f525",
    "\U0001f308",
    "\U0001f3f3",
    "\U0001f3f4",
    "\U000e0067",
    "\U000e0062",
    "\U000e0065",
    "\U000e006e",
    "\U000e007f",
    "\U0001f1fa",
    "\U0001f1f8",
    "\U0001f1e6",
    "\U0001f1e8",
    "\U0001f1f1",
    "\u20e3",
    "#",
    "*",
    "0",
    "1",
    "9",
    "a",
    "Z",
    " ",
    "\u00e9",
    "\u4e2d",
    "\U0001d538",
    "\0",
    "\u263a",
    "\u231a",
    "\U0001f9d1",
    "\U0001f91d",
    "\u2640",
    "\u2642",
    "\U0001f170",
]


def generated_texts(count=400, seed=20250804):
    rng = random.Random(seed)
    return ["".join(rng.choice(FRAGMENTS) for _ in range(rng.randint(0, 24))) for _ in range(count)]

"""Each unit the scan must stop at, at every position of a block and of a group, in every width.

The scan passes text a block (and, in the wider forms, a group of eight blocks) at a time, with
tests of its own for the two Latin-1 first code points, the emoji start ranges, the keycap mark,
the surrogates and the selectors. Each special piece below is put at every offset of a filler
long enough for a group of 2-byte units, in filler of each width, and the results are checked
against the plain reference of emoji_reference.py. The filler neither begins nor extends an
emoji, so the reference matches of the piece alone, moved by its offset, are the text's.

Then emojize's delimiter search, against a plain reading of its scanning rules.
"""

import random
from functools import lru_cache

import pytest

import _scan
from emoji_reference import emoji_sequences, reference_matches
from support import rewritten

LENGTH = 72  # a group of eight 16-byte blocks of 2-byte units, and some


@lru_cache(maxsize=None)
def specials():
    """The shortest sequence that begins with each edge of every run of first code points,
    the keycaps, both selectors and a surrogate at each end of their range."""
    sequences = emoji_sequences()
    shortest = {}
    for sequence in sorted(sequences, key=len):
        shortest.setdefault(ord(sequence[0]), sequence)
    firsts = sorted(shortest)
    edges = set()
    for i, cp in enumerate(firsts):
        if i == 0 or firsts[i - 1] != cp - 1:
            edges.add(cp)
        if i == len(firsts) - 1 or firsts[i + 1] != cp + 1:
            edges.add(cp)
    pieces = {shortest[cp] for cp in edges}
    pieces |= {"#\ufe0f\u20e3", "1\u20e3", "*\u20e3", "\u00a9", "\u00ae", "\u00a9\ufe0f", "\ufe0f", "\ufe0e"}
    return sorted(pieces) + ["\ud800", "\udfff"]


def is_surrogate(piece):
    return any(0xD800 <= ord(c) <= 0xDFFF for c in piece)


# (filler, a last character that sets the width): 1-, 2- and 4-byte units, ASCII filler and
# filler beyond ASCII that stops nothing.
WIDTHS = [
    ("a", ""),
    ("\u00e9", ""),
    ("a", "\u4e2d"),
    ("\u4e2d", ""),
    ("a", "\U0001d538"),
    ("\u00e9", "\U0001d538"),
    ("\U0001d538", ""),
]


def bracketed(emoji):
    return "<" + emoji + ">"


def check(text, piece_spans, offset):
    """The differences between the module and the reference for one text, as strings."""
    if is_surrogate(text):
        found = []
        for name in ("emoji_list", "emoji_count", "is_emoji", "purely_emoji", "replace_emoji", "demojize"):
            try:
                getattr(_scan, name)(text)
            except UnicodeEncodeError:
                continue
            found.append(f"{name} accepted a surrogate")
        return found
    spans = [(start + offset, end + offset) for start, end in piece_spans]
    got = [(m["match_start"], m["match_end"]) for m in _scan.emoji_list(text)]
    found = [] if got == spans else [f"emoji_list {got} != {spans}"]
    if _scan.emoji_count(text) != len(spans):
        found.append(f"emoji_count {_scan.emoji_count(text)} != {len(spans)}")
    if _scan.replace_emoji(text, bracketed) != rewritten(text, bracketed, spans):
        found.append("replace_emoji")
    return found


@pytest.mark.parametrize("filler, last", WIDTHS, ids=[f"{ascii(f)}+{ascii(w)}" for f, w in WIDTHS])
def test_each_special_at_every_offset(filler, last):
    failures = []
    for piece in specials():
        piece_spans = [] if is_surrogate(piece) else reference_matches(piece)
        for offset in range(LENGTH - len(piece) + 1):
            text = filler * offset + piece + filler * (LENGTH - offset - len(piece)) + last
            failures += [f"{ascii(piece)} at {offset}: {f}" for f in check(text, piece_spans, offset)]
            if len(failures) > 10:
                break
    assert failures == []


# Tiny inputs, each of which one broken kernel test gets wrong: (function, text, kwargs).
TINY = [
    ("emoji_list", "\u00ae" + "a" * 15, {}),  # the Latin-1 block test
    ("emoji_list", "\u00e9\U0001f004aa", {}),  # the 4-byte supplementary range
    ("emoji_list", "a" * 8 + "\U0001f600" + "a" * 23, {}),  # the group of 4-byte units
    ("is_emoji", "\udfff" + "a" * 15, {}),  # the block surrogate test
    ("emojize", "lxlllamall", {"delimiters": ("l", "ll")}),  # the delimiter search's resume
]


# Name characters among ASCII; the texts below hold no other character beyond ASCII.
ASCII_NAME_CHARS = set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#&()*+,-./_")


def reference_emojize(text, opening, closing):
    """emojize of an ASCII text, by its scanning rules, with get_emoji_by_name for the names."""
    out, copied, search = [], 0, 0
    while True:
        m = text.find(opening, search)
        if m < 0:
            break
        s = p = m + len(opening)
        emoji = None
        while p < len(text):
            if p > s and text.startswith(closing, p):
                emoji = _scan.get_emoji_by_name(":" + text[s:p] + ":")
                break
            if text[p] not in ASCII_NAME_CHARS:
                break
            p += 1
        if emoji is None:
            search = m + 1
            continue
        out += [text[copied:m], emoji]
        copied = search = p + len(closing)
    out.append(text[copied:])
    return "".join(out)


def expected(name, text, kwargs):
    if name == "emojize":
        return reference_emojize(text, *kwargs.get("delimiters", (":", ":")))
    if name == "emoji_list":
        return [{"emoji": text[s:e], "match_start": s, "match_end": e} for s, e in reference_matches(text)]
    return UnicodeEncodeError


@pytest.mark.parametrize("name, text, kwargs", TINY, ids=[f"{n}-{ascii(t)[:24]}" for n, t, _ in TINY])
def test_tiny_inputs(name, text, kwargs):
    want = expected(name, text, kwargs)
    if want is UnicodeEncodeError:
        with pytest.raises(UnicodeEncodeError):
            getattr(_scan, name)(text, **kwargs)
    else:
        assert getattr(_scan, name)(text, **kwargs) == want


# Pieces of texts for the delimiter search: the delimiters' characters alone and doubled,
# names found and not, and characters that end a name.
PIECES = ["l", "ll", "lll", "x", ":", "::", "<<", ">>", "<", ">", "llama", "lama", "dog", "dogx", " ", "_", "a"]
DELIMITERS = [(":", ":"), ("l", "ll"), ("ll", "l"), ("l", "l"), ("<<", ">>"), ("<", "<<"), ("x", "x")]


@pytest.mark.parametrize("delimiters", DELIMITERS, ids=[f"{o}..{c}" for o, c in DELIMITERS])
def test_delimiter_search_on_generated_texts(delimiters):
    rng = random.Random(7)
    texts = ["".join(rng.choice(PIECES) for _ in range(rng.randint(1, 9))) for _ in range(1500)]
    # A last character of each width that is no name character: it only sets the width.
    for last in ("", "\u00b6", "\u2014", "\U00010100"):
        for text in texts:
            wide = text + last
            assert _scan.emojize(wide, delimiters=delimiters) == reference_emojize(wide, *delimiters), ascii(wide)

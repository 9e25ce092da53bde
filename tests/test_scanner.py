"""The emoji scanner, seen through the offsets that emoji_list reports."""

import pytest

import _scan
from emoji_reference import emoji_sequences, generated_texts, reference_matches
from support import emoji_spans

# (text, [(match_start, match_end), ...]) in code points.
CASES = [
    ("", []),
    ("plain ASCII text, with punctuation!?", []),
    ("1", []),
    ("#", []),
    ("*", []),
    ("0123456789 #* 42", []),
    ("1\ufe0f\u20e3", [(0, 3)]),
    ("12\u20e3", [(1, 3)]),
    ("#1\ufe0f\u20e32", [(1, 4)]),
    ("*\u20e3", [(0, 2)]),
    ("1\ufe0f", []),
    ("\u20e3", []),
    ("a\U0001f600b", [(1, 2)]),
    ("\U0001f600\U0001f600", [(0, 1), (1, 2)]),
    ("\U0001f44d\U0001f3fb\U0001f3fb", [(0, 2), (2, 3)]),
    ("\U0001f468\u200d\U0001f469\u200dx", [(0, 1), (2, 3)]),
    ("\U0001f468\u200d\U0001f469\u200d", [(0, 1), (2, 3)]),
    ("\U0001f468\u200d\U0001f469\u200d\U0001f467", [(0, 5)]),
    ("\U0001f3f3\ufe0f\u200d\U0001f308", [(0, 4)]),
    ("\U0001f3f3\u200d\U0001f308", [(0, 3)]),
    ("\U0001f3f3\ufe0f\u200d", [(0, 2)]),
    ("\u231a\ufe0f", [(0, 1)]),
    ("\u263a\ufe0f", [(0, 2)]),
    ("\u2764\ufe0e", [(0, 1)]),
    ("\u2764\ufe0f", [(0, 2)]),
    ("\ufe0f\u2764", [(1, 2)]),
    ("\u200d\ufe0f\ufe0e", []),
    ("\U0001f1fa\U0001f1f8", [(0, 2)]),
    ("\U0001f1fa\U0001f1f8\U0001f1e6", [(0, 2)]),
    ("\U0001f1e6\U0001f1e7", []),
    ("\U0001f1e6\U0001f1e7\U0001f1fa\U0001f1f8", [(2, 4)]),  # the pair B U after the miss is no flag either
    ("\U0001f3f4\U000e0067\U000e0062\U000e0065\U000e006e\U000e0067\U000e007f", [(0, 7)]),
    ("\U0001f3f4\U000e0067\U000e0062", [(0, 1)]),
    ("\U0001f3fb", [(0, 1)]),
    ("\u00e9\U0001f600", [(1, 2)]),
    ("\u00e9\u4e2d\U0001d538\U0001f600", [(3, 4)]),
    ("\0\U0001f600\0", [(1, 2)]),
    ("\U0001f9d1\u200d\U0001f91d\u200d\U0001f9d1", [(0, 5)]),
]


@pytest.mark.parametrize("text, expected", CASES)
def test_scanner_cases(text, expected):
    matches = _scan.emoji_list(text)
    assert [(m["match_start"], m["match_end"]) for m in matches] == expected
    for m in matches:
        assert list(m) == ["emoji", "match_start", "match_end"]
        assert m["emoji"] == text[m["match_start"] : m["match_end"]]


def test_byte_and_code_point_offsets_differ():
    # "a" is one byte, U+00E9 two, U+1F600 four: the reported offsets are code points.
    assert emoji_spans("a\U0001f600b") == [(1, 2)]
    assert emoji_spans("\u00e9\U0001f600") == [(1, 2)]


def test_joined_and_unjoined_flags_are_different_records():
    assert len(_scan.distinct_emoji_list("\U0001f3f3\ufe0f\u200d\U0001f308\U0001f3f3\u200d\U0001f308")) == 2


def test_generated_texts_agree_with_the_published_sequences():
    texts = generated_texts()
    mismatches = [
        (ascii(t), emoji_spans(t), reference_matches(t)) for t in texts if emoji_spans(t) != reference_matches(t)
    ]
    assert mismatches == []
    assert sum(len(reference_matches(t)) for t in texts) > 500  # the texts do hold many emoji


def test_every_published_sequence_is_one_match():
    for sequence in emoji_sequences():
        assert emoji_spans("x" + sequence + "x") == [(1, 1 + len(sequence))], ascii(sequence)


def test_long_text():
    text = ("word \U0001f44d\U0001f3fd, " * 5000) + "1\ufe0f\u20e3"
    assert _scan.emoji_count(text) == 5001
    assert emoji_spans(text)[-1] == (len(text) - 3, len(text))

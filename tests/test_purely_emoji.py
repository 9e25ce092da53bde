"""purely_emoji: greedy longest emoji, with stray selectors and (after an emoji) joiners allowed."""

import pytest

import _scan

CASES = [
    ("", True),
    ("\ufe0f", True),
    ("\ufe0e\ufe0f", True),
    (" ", False),
    ("a", False),
    ("1", False),
    ("#", False),
    ("1\ufe0f\u20e3", True),
    ("#\u20e3", True),
    ("\U0001f600", True),
    ("\U0001f600 \U0001f600", False),
    ("\U0001f600a", False),
    ("a\U0001f600", False),
    ("\u200d\U0001f600", False),
    ("\ufe0f\u200d\U0001f600", False),
    ("\U0001f600\u200d", True),
    ("\U0001f600\u200d\U0001f600", True),
    ("\U0001f600\u200d\u200d", True),
    ("\U0001f600\u200d\u200d\ufe0f\U0001f600\u200d", True),
    ("\ufe0f\U0001f600", True),
    ("\U0001f600\ufe0f", True),
    ("\U0001f3fb", True),
    ("\U0001f1e6", False),
    ("\u20e3", False),
    ("\U0001f600\u20e3", False),
    ("\U0001f1fa\U0001f1f8\U0001f1fa\U0001f1f8", True),
    ("\U0001f1fa\U0001f1f8\U0001f1e6", False),  # a trailing regional indicator is no emoji
    ("\U0001f468\u200d\U0001f469\u200d\U0001f466", True),
    ("\U0001f468\u200d\u2764\ufe0f", True),  # an unfinished sequence still cuts into emoji
    ("\u263a\ufe0e", True),
    ("\0", False),
    ("\U0001f600\0", False),
]


@pytest.mark.parametrize("text, expected", CASES)
def test_purely_emoji(text, expected):
    assert _scan.purely_emoji(text) is expected


def test_long_texts():
    assert _scan.purely_emoji("\U0001f44d\U0001f3fd" * 10000) is True
    assert _scan.purely_emoji("\U0001f44d" * 10000 + "x") is False

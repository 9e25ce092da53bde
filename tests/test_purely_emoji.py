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
    ("\U0001F600", True),
    ("\U0001F600 \U0001F600", False),
    ("\U0001F600a", False),
    ("a\U0001F600", False),
    ("\u200d\U0001F600", False),
    ("\ufe0f\u200d\U0001F600", False),
    ("\U0001F600\u200d", True),
    ("\U0001F600\u200d\U0001F600", True),
    ("\U0001F600\u200d\u200d", True),
    ("\U0001F600\u200d\u200d\ufe0f\U0001F600\u200d", True),
    ("\ufe0f\U0001F600", True),
    ("\U0001F600\ufe0f", True),
    ("\U0001F3FB", True),
    ("\U0001F1E6", False),
    ("\u20e3", False),
    ("\U0001F600\u20e3", False),
    ("\U0001F1FA\U0001F1F8\U0001F1FA\U0001F1F8", True),
    ("\U0001F1FA\U0001F1F8\U0001F1E6", False),   # a trailing regional indicator is no emoji
    ("\U0001F468\u200d\U0001F469\u200d\U0001F466", True),
    ("\U0001F468\u200d\u2764\ufe0f", True),      # an unfinished sequence still cuts into emoji
    ("\u263a\ufe0e", True),
    ("\0", False),
    ("\U0001F600\0", False),
]


@pytest.mark.parametrize("text, expected", CASES)
def test_purely_emoji(text, expected):
    assert _scan.purely_emoji(text) is expected


def test_long_texts():
    assert _scan.purely_emoji("\U0001F44D\U0001F3FD" * 10000) is True
    assert _scan.purely_emoji("\U0001F44D" * 10000 + "x") is False

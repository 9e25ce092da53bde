"""is_emoji and emoji_status: a whole text that is exactly one stored sequence."""

import pytest

import _scan

# (text, is_emoji, status or None)
CASES = [
    ("", False, None),
    ("#", False, None),
    ("1", False, None),
    ("*", False, None),
    ("\U0001f1e6", False, None),  # a single regional indicator
    ("a", False, None),
    ("abc", False, None),
    ("\U0001f600\U0001f600", False, None),  # two emoji
    ("\U0001f600\ufe0f", False, None),  # not a stored sequence
    (" \U0001f600", False, None),
    ("\U0001f600 ", False, None),
    ("\U0001f600", True, "fully_qualified"),
    ("\u263a\ufe0f", True, "fully_qualified"),
    ("\u263a", True, "unqualified"),
    ("#\ufe0f\u20e3", True, "fully_qualified"),
    ("#\u20e3", True, "unqualified"),
    ("\U0001f3fb", True, "component"),
    ("\U0001f9b0", True, "component"),
    ("\U0001f44b\U0001f3fb", True, "fully_qualified"),
    ("\u00a9", True, "unqualified"),
    ("\u00a9\ufe0f", True, "fully_qualified"),
    ("\U0001f170", True, "unqualified"),
    ("\U0001f468\u200d\u2764\u200d\U0001f468", True, "minimally_qualified"),
    ("\U0001f441\ufe0f\u200d\U0001f5e8\ufe0f", True, "fully_qualified"),
    ("\U0001f441\u200d\U0001f5e8\ufe0f", True, "unqualified"),
    ("\U0001f441\ufe0f\u200d\U0001f5e8", True, "minimally_qualified"),
    ("\U0001f441\u200d\U0001f5e8", True, "unqualified"),
    ("\U0001f1e6\U0001f1fd", True, "fully_qualified"),  # Åland Islands, the last record
    ("\U0001f947", True, "fully_qualified"),  # first-place medal, the first record
    ("\U0001f3f4\U000e0067\U000e0062\U000e0065\U000e006e\U000e0067\U000e007f", True, "fully_qualified"),
    ("\U0001f3f4\U000e0067\U000e0062\U000e0065\U000e006e\U000e0067", False, None),  # tag sequence cut short
    ("\U0001f1e6\U0001f1e7", False, None),  # two regional indicators that are no flag
]


@pytest.mark.parametrize("text, expected, status", CASES)
def test_exact_queries(text, expected, status):
    assert _scan.is_emoji(text) is expected
    if status is None:
        with pytest.raises(ValueError) as info:
            _scan.emoji_status(text)
        assert str(info.value) == "Not an emoji"
        assert not hasattr(info.value, "__notes__")
    else:
        assert _scan.emoji_status(text) == status


def test_every_status_name_comes_back_as_a_new_equal_str():
    a = _scan.emoji_status("\U0001f600")
    b = _scan.emoji_status("\U0001f600")
    assert a == b == "fully_qualified" and type(a) is str


def test_is_emoji_raises_rather_than_returning_false():
    with pytest.raises(TypeError):
        _scan.is_emoji(5)

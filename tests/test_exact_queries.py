"""is_emoji and emoji_status: a whole text that is exactly one stored sequence."""

import pytest

import _scan

# (text, is_emoji, status or None)
CASES = [
    ("", False, None),
    ("#", False, None),
    ("1", False, None),
    ("*", False, None),
    ("\U0001F1E6", False, None),              # a single regional indicator
    ("a", False, None),
    ("abc", False, None),
    ("\U0001F600\U0001F600", False, None),    # two emoji
    ("\U0001F600\ufe0f", False, None),        # not a stored sequence
    (" \U0001F600", False, None),
    ("\U0001F600 ", False, None),
    ("\U0001F600", True, "fully_qualified"),
    ("\u263a\ufe0f", True, "fully_qualified"),
    ("\u263a", True, "unqualified"),
    ("#\ufe0f\u20e3", True, "fully_qualified"),
    ("#\u20e3", True, "unqualified"),
    ("\U0001F3FB", True, "component"),
    ("\U0001F9B0", True, "component"),
    ("\U0001F44B\U0001F3FB", True, "fully_qualified"),
    ("\u00a9", True, "unqualified"),
    ("\u00a9\ufe0f", True, "fully_qualified"),
    ("\U0001F170", True, "unqualified"),
    ("\U0001F468\u200d\u2764\u200d\U0001F468", True, "minimally_qualified"),
    ("\U0001F441\ufe0f\u200d\U0001F5E8\ufe0f", True, "fully_qualified"),
    ("\U0001F441\u200d\U0001F5E8\ufe0f", True, "unqualified"),
    ("\U0001F441\ufe0f\u200d\U0001F5E8", True, "minimally_qualified"),
    ("\U0001F441\u200d\U0001F5E8", True, "unqualified"),
    ("\U0001F1E6\U0001F1FD", True, "fully_qualified"),  # Åland Islands, the last record
    ("\U0001F947", True, "fully_qualified"),            # first-place medal, the first record
    ("\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F", True, "fully_qualified"),
    ("\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067", False, None),  # tag sequence cut short
    ("\U0001F1E6\U0001F1E7", False, None),    # two regional indicators that are no flag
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
    a = _scan.emoji_status("\U0001F600")
    b = _scan.emoji_status("\U0001F600")
    assert a == b == "fully_qualified" and type(a) is str


def test_is_emoji_raises_rather_than_returning_false():
    with pytest.raises(TypeError):
        _scan.is_emoji(5)

"""replace_emoji with a fixed text and with a callable."""

import sys

import pytest

import _scan
from emoji_reference import generated_texts
from support import expect_notes, rewritten

THUMBS = "\U0001f44d"
FAMILY = "\U0001f468\u200d\U0001f469\u200d\U0001f467"

# (text, replace, expected)
FIXED_CASES = [
    ("", None, ""),
    ("", "X", ""),
    ("I \u2764\ufe0f you", None, "I  you"),
    ("I \u2764\ufe0f you", "", "I  you"),
    (THUMBS + THUMBS, "X", "XX"),
    ("a" + FAMILY + "b", "X", "aXb"),
    ("a\ufe0eb", "X", "ab"),
    ("a\ufe0fb", None, "ab"),
    ("1 # * 12 #\ufe0f", "X", "1 # * 12 #"),
    ("1\ufe0f\u20e3!", "X", "X!"),
    (THUMBS, "\ufe0f", "\ufe0f"),
    (THUMBS + "\ufe0e", "<\ufe0e>", "<\ufe0e>"),
    ("\u00e9" + THUMBS + "\u4e2d", "\U0001d538", "\u00e9\U0001d538\u4e2d"),
    ("\0" + THUMBS + "\0", "\0", "\0\0\0"),
]


@pytest.mark.parametrize("text, replace, expected", FIXED_CASES)
def test_fixed_replacement(text, replace, expected):
    assert _scan.replace_emoji(text, replace) == expected
    assert _scan.replace_emoji(text, replace=replace) == expected
    assert _scan.replace_emoji(string=text, replace=replace) == expected


def test_replace_absent_deletes():
    assert _scan.replace_emoji("I \u2764\ufe0f you") == "I  you"


def test_str_subclass_replacement():
    class Text(str):
        pass

    assert _scan.replace_emoji(Text(THUMBS), Text("X")) == "X"


# (text, the arguments the callable receives)
CALL_CASES = [
    ("", []),
    ("\u2764\ufe0f", ["\u2764\ufe0f"]),
    ("\u2764", ["\u2764"]),
    ("\U0001f44d\U0001f3fd", ["\U0001f44d\U0001f3fd"]),
    ("a" + THUMBS + "b" + FAMILY + THUMBS + "1\ufe0f\u20e3", [THUMBS, FAMILY, THUMBS, "1\ufe0f\u20e3"]),
]


@pytest.mark.parametrize("text, calls", CALL_CASES)
def test_callable_sees_each_match_in_order(text, calls):
    seen = []

    def record(emoji, *rest, **keywords):
        assert rest == () and keywords == {}
        seen.append(emoji)
        return "<" + emoji + ">"

    result = _scan.replace_emoji(text, record)
    assert seen == calls
    assert result.count("<") == len(calls)


def test_identity_callable_removes_only_stray_selectors():
    for text in generated_texts():
        assert _scan.replace_emoji(text, lambda emoji: emoji) == rewritten(text, lambda emoji: emoji)
        assert _scan.replace_emoji(text, "") == _scan.replace_emoji(text, lambda emoji: "")


def test_callable_result_is_inserted_as_is():
    class Text(str):
        pass

    assert _scan.replace_emoji("a" + THUMBS, lambda e: Text("\ufe0f[" + e + "]")) == "a\ufe0f[" + THUMBS + "]"


def test_callable_str_counts_as_callable():
    class CallableText(str):
        def __call__(self, emoji):
            return "called"

    assert _scan.replace_emoji(THUMBS, CallableText("fixed")) == "called"


def test_callable_raising_on_second_call():
    calls = []

    def second_fails(emoji):
        calls.append(emoji)
        if len(calls) == 2:
            raise KeyError("second")
        return "X"

    with pytest.raises(KeyError) as caught:
        _scan.replace_emoji(THUMBS * 4, second_fails)
    assert caught.value.args == ("second",)
    assert calls == [THUMBS, THUMBS]
    expect_notes(caught.value)


@pytest.mark.parametrize(
    "returned, message",
    [
        (None, "'None' is not an instance of 'str'"),
        (5, "'int' object is not an instance of 'str'"),
        (b"X", "'bytes' object is not an instance of 'str'"),
    ],
)
def test_callable_returning_no_str(returned, message):
    with pytest.raises(TypeError) as caught:
        _scan.replace_emoji("a" + THUMBS, lambda emoji: returned)
    assert str(caught.value) == message
    expect_notes(caught.value)


def test_callable_returning_a_lone_surrogate():
    with pytest.raises(UnicodeEncodeError) as caught:
        _scan.replace_emoji(THUMBS, lambda emoji: "\udc80")
    expect_notes(caught.value)


def test_callable_may_call_back_into_the_module():
    def nested(emoji):
        return _scan.demojize(emoji) + _scan.replace_emoji(emoji + THUMBS, lambda inner: str(len(inner)))

    assert _scan.replace_emoji("a" + THUMBS + "\u2764\ufe0f", nested) == "a:thumbs_up:11:red_heart:21"


@pytest.mark.parametrize(
    "replace, message",
    [
        (b"X", "'bytes' object is not an instance of 'str'"),
        (5, "'int' object is not an instance of 'str'"),
        (1.5, "'float' object is not an instance of 'str'"),
    ],
)
def test_replace_refused_without_note(replace, message):
    for text in ["", THUMBS]:  # refused before any scanning, even when nothing would be replaced
        with pytest.raises(TypeError) as caught:
            _scan.replace_emoji(text, replace)
        assert str(caught.value) == message
        expect_notes(caught.value)


def test_replace_with_a_lone_surrogate():
    with pytest.raises(UnicodeEncodeError) as caught:
        _scan.replace_emoji(THUMBS, "\ud800")
    expect_notes(caught.value)


def test_string_is_converted_before_replace():
    with pytest.raises(TypeError) as caught:
        _scan.replace_emoji(5, b"X")
    assert str(caught.value) == "'int' object is not an instance of 'str'"
    expect_notes(caught.value, "while processing 'string'")


def test_binding():
    with pytest.raises(TypeError) as caught:
        _scan.replace_emoji("a", None, None)
    assert str(caught.value) == "replace_emoji() takes from 1 to 2 positional arguments but 3 were given"
    with pytest.raises(TypeError) as caught:
        _scan.replace_emoji("a", "X", replace="Y")
    assert str(caught.value) == "replace_emoji() got multiple values for argument 'replace'"


def test_failed_calls_release_their_objects():
    class Marker:
        pass

    marker = Marker()

    def wrong_type(emoji):
        return marker

    def fails(emoji):
        raise ValueError(emoji)

    def fine(emoji):
        return "X"

    before = [sys.getrefcount(marker), sys.getrefcount(wrong_type), sys.getrefcount(fails), sys.getrefcount(fine)]
    for _ in range(100):
        with pytest.raises(TypeError):
            _scan.replace_emoji(THUMBS * 3, wrong_type)
        with pytest.raises(ValueError):
            _scan.replace_emoji(THUMBS * 3, fails)
        _scan.replace_emoji(THUMBS * 3, fine)
    after = [sys.getrefcount(marker), sys.getrefcount(wrong_type), sys.getrefcount(fails), sys.getrefcount(fine)]
    assert after == before

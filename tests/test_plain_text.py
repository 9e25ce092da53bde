"""Texts settled from the str's own 1-, 2- or 4-byte form, next to texts that need the scan.

Each case is checked against the independent reference scanner, so a shortcut
that answers "no emoji" for a text that has one (or drops a selector it should
keep) shows up here whatever the str's kind.
"""

import pytest

import _scan
from emoji_reference import reference_matches
from support import emoji_spans, expect_notes, rewritten

TEXTS = [
    "",
    "plain ASCII, digits 0123456789, # and *",
    "caf\u00e9 na\u00efve \u00bd \u00ff",  # 1-byte kind without emoji
    "caf\u00e9 \u00a9 2025",  # © is an emoji even in the 1-byte kind
    "\u00ae",
    "\u65e5\u672c\u8a9e\u306e\u6587\u7ae0\u3002",  # 2-byte kind without emoji
    "\u65e5\u672c \u263a",  # ☺ (unqualified) in the 2-byte kind
    "\u65e5\u672c \u2764\ufe0f",
    "\u65e5 1\u20e3",  # a keycap: an ASCII digit and U+20E3
    "\u65e5 #\ufe0f\u20e3",
    "\u65e5 1",
    "\u65e5 \u20e3",  # a lone keycap mark
    "\u65e5a\ufe0fb",  # a stray selector to drop
    "\u65e5a\ufe0eb",
    "\u2019quoted\u201d \u2013 \u2014",  # punctuation with the lead byte of many emoji
    "\U0001d400\U0001d401 math letters",  # 4-byte kind without emoji
    "\U0001d400 \U0001f600",  # 4-byte kind with an emoji
    "\U0001d400 \U0001f1e6",  # a lone regional indicator
    "\U0001d400 \U0001f1fa\U0001f1f8",
    "\U0001d400 \ufe0f",
    "\U0001d400 9\u20e3",
    "\u3030 \u303d \u3297",  # emoji among CJK punctuation
]


def expected_demojize_shape(text):
    """The text with stray selectors removed and each match of the reference replaced by a marker."""
    return rewritten(text, lambda emoji: "<>", reference_matches(text))


@pytest.mark.parametrize("text", TEXTS)
def test_every_kind_of_str_gives_the_scanned_answer(text):
    matches = reference_matches(text)
    assert emoji_spans(text) == matches
    assert _scan.emoji_count(text) == len(matches)
    assert _scan.emoji_count(text, unique=True) == len({text[s:e] for s, e in matches})
    assert _scan.distinct_emoji_list(text) == list(dict.fromkeys(text[s:e] for s, e in matches))
    assert _scan.replace_emoji(text, "<>") == expected_demojize_shape(text)
    assert _scan.demojize(text, delimiters=("<", ">")).count("<") == len(matches) + text.count("<")


@pytest.mark.parametrize("function", ["demojize", "replace_emoji"])
@pytest.mark.parametrize("text", ["abc", "caf\u00e9", "\u65e5\u672c", "\U0001d400x"])
def test_unchanged_texts_come_back_as_new_exact_str(function, text):
    class Sub(str):
        pass

    for argument in (text, Sub(text)):
        result = getattr(_scan, function)(argument)
        assert result == text and type(result) is str
        assert result is not argument or text == ""


# A text that needs no scan still has every other argument checked.
ARGUMENT_ERRORS = [
    (lambda: _scan.demojize("abc", language="xx"), ValueError, 'Unsupported language: "xx"', None),
    (lambda: _scan.demojize("\u65e5", language="xx"), ValueError, 'Unsupported language: "xx"', None),
    (
        lambda: _scan.demojize("abc", delimiters=[":"]),
        TypeError,
        "'list' object is not an instance of 'tuple'",
        "delimiters",
    ),
    (
        lambda: _scan.emoji_count("caf\u00e9", unique=1),
        TypeError,
        "'int' object is not an instance of 'bool'",
        "unique",
    ),
    (lambda: _scan.replace_emoji("abc", 1), TypeError, "'int' object is not an instance of 'str'", None),
    (lambda: _scan.replace_emoji("abc", "\ud800"), UnicodeEncodeError, None, None),
    # A lone surrogate makes a str of the 2-byte kind that has no UTF-8 form.
    (lambda: _scan.emoji_count("\u65e5\ud800"), UnicodeEncodeError, None, "string"),
    (lambda: _scan.emoji_list("\U0001d400\udfff"), UnicodeEncodeError, None, "string"),
    (lambda: _scan.demojize("\ud83d"), UnicodeEncodeError, None, "string"),
]


@pytest.mark.parametrize("call, kind, message, parameter", ARGUMENT_ERRORS)
def test_arguments_are_checked_without_a_scan(call, kind, message, parameter):
    with pytest.raises(kind) as info:
        call()
    if message is not None:
        assert str(info.value) == message
    if parameter is None:
        expect_notes(info.value)
    else:
        expect_notes(info.value, f"while processing '{parameter}'")


# Each character that makes a 2- or 4-byte text need the scan, at every place
# relative to the blocks of 8 and 16 characters that the fast tests take.
BREAKERS = [
    "\u263a",
    "\u2764\ufe0f",
    "1\u20e3",
    "\u20e3",
    "\ufe0f",
    "\ufe0e",
    "\u3030",
    "\u3297",
    "\U0001f600",
    "\U0001f1fa\U0001f1f8",
    "\u00a9",
]
PLACES = [0, 1, 7, 8, 9, 15, 16, 17, 23, 31]


@pytest.mark.parametrize("breaker", BREAKERS)
@pytest.mark.parametrize("filler", ["\u65e5", "\U0001d400"])
def test_a_breaker_anywhere_in_a_long_text_is_seen(breaker, filler):
    for place in PLACES:
        text = filler * place + breaker + filler * 20
        matches = reference_matches(text)
        assert emoji_spans(text) == matches, place
        assert _scan.replace_emoji(text, "<>") == expected_demojize_shape(text), place


@pytest.mark.parametrize("filler", ["\u65e5", "\U0001d400"])
def test_a_lone_surrogate_anywhere_in_a_long_text_is_reported(filler):
    for place in PLACES:
        with pytest.raises(UnicodeEncodeError):
            _scan.emoji_count(filler * place + "\udc80" + filler * 20)


# Texts that need the scan but come out unchanged: the result is still a new,
# equal, exact str.
UNCHANGED = [
    ("demojize", "\U0001f1e6 \u65e5\u672c"),  # a lone regional indicator begins no emoji
    ("replace_emoji", "\U0001f1e6 \u65e5\u672c"),
    ("emojize", ":not_a_name: \u65e5\u672c"),
    ("emojize", "caf\u00e9 :dog"),
    ("emojize", "\U0001d400:"),
]


@pytest.mark.parametrize("function, text", UNCHANGED)
def test_unchanged_scanned_texts_come_back_as_new_exact_str(function, text):
    class Sub(str):
        pass

    for argument in (text, Sub(text)):
        result = getattr(_scan, function)(argument)
        assert result == text and type(result) is str and result is not argument

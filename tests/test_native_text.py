"""Every function reads its str arguments in their own 1-, 2- or 4-byte form.

No call may leave a UTF-8 form on an argument (which the interpreter would keep
for the str's whole life, so that sys.getsizeof grows), and a lone surrogate,
which a str may hold but no UTF-8 text can, is the same error wherever it stands
and whatever else is wrong with the call.
"""

import sys

import pytest

import _scan
from support import expect_notes

# The same shapes in each form: emoji, names, selectors, keycaps and plain text.
TEXTS = {
    "latin1": "caf\u00e9 \u00a9 \u00e0 la cr\u00e8me :red_heart: \u00ae fin",
    "two": "l\u2019\u00e9t\u00e9 \u2122 \u2764\ufe0f :red_heart: \u263a 1\ufe0f\u20e3 \u65e5\u672c",
    "four": "I \U0001f600 you \u2764\ufe0f :thumbs_up: \U0001f1e8\U0001f1f1 \U0001d400 #\ufe0f\u20e3",
}


def fresh(text):
    """A new str equal to text, that no earlier call has touched."""
    return "".join(list(text))


def call_cases(text):
    """(label, call) for every function and the str arguments it takes, each made fresh."""
    wide = "\u00ab\u2039\U0001f539"
    yield "emoji_list", lambda s: _scan.emoji_list(s)
    yield "distinct_emoji_list", lambda s: _scan.distinct_emoji_list(s)
    yield "emoji_count", lambda s: _scan.emoji_count(s)
    yield "emoji_count unique", lambda s: _scan.emoji_count(s, unique=True)
    yield "demojize", lambda s: _scan.demojize(s)
    yield "demojize es", lambda s: _scan.demojize(s, language=fresh("es"), delimiters=(fresh(wide), fresh(wide)))
    yield "emojize", lambda s: _scan.emojize(s)
    yield (
        "emojize delimiters",
        lambda s: _scan.emojize(s, delimiters=(fresh(wide), fresh("\u00bb")), variant=fresh("text_type")),
    )
    yield "replace_emoji", lambda s: _scan.replace_emoji(s)
    yield "replace_emoji text", lambda s: _scan.replace_emoji(s, fresh("\u2728\u00e9"))
    yield "replace_emoji callable", lambda s: _scan.replace_emoji(s, lambda e: e + "\u00e9\U0001f539")
    yield "is_emoji", lambda s: _scan.is_emoji(s)
    yield "emoji_status", lambda s: _scan.emoji_status(s)
    yield "purely_emoji", lambda s: _scan.purely_emoji(s)
    yield "version", lambda s: _scan.version(s)
    yield "get_emoji_by_name", lambda s: _scan.get_emoji_by_name(s)
    yield "language error", lambda s: _scan.demojize(s, language=fresh("\u00e9s\U0001f539"))


def test_the_texts_have_their_forms():
    assert [max(map(ord, TEXTS[kind])) for kind in ("latin1", "two", "four")] == [0xE9, 0xFE0F, 0x1F600]


@pytest.mark.parametrize("kind", sorted(TEXTS))
def test_no_call_changes_the_size_of_its_arguments(kind):
    observed = []

    def watched(value):
        observed.append((value, sys.getsizeof(value)))
        return value

    for label, call in call_cases(TEXTS[kind]):
        for text in (TEXTS[kind], ":\u00e9t\u00e9:", TEXTS[kind] * 40):
            argument = watched(fresh(text))
            try:
                call(argument)
            except ValueError:
                pass  # emoji_status, version and the bad language fail; the arguments still count
            for value, size in observed:
                assert sys.getsizeof(value) == size, (label, kind, value[:20])
            observed.clear()


def test_the_other_str_arguments_keep_their_size():
    values = {
        "language": fresh("\u00e9\U0001f539"),
        "opening": fresh("\u00ab\U0001f539"),
        "closing": fresh("\u2039"),
        "variant": fresh("\u00e9moji_type"),
        "replacement": fresh("\u2728\u00e9"),
        "name": fresh(":\u00e9t\u00e9:"),
        "returned": fresh("\U0001f539\u00e9"),
    }
    sizes = {key: sys.getsizeof(value) for key, value in values.items()}
    text = fresh("\u00e9 \U0001f600 :red_heart:")
    with pytest.raises(ValueError):
        _scan.demojize(text, language=values["language"])
    _scan.demojize(text, delimiters=(values["opening"], values["closing"]))
    _scan.emojize(text, delimiters=(values["opening"], values["closing"]))
    with pytest.raises(ValueError):
        _scan.emojize(text, variant=values["variant"])
    _scan.replace_emoji(text, values["replacement"])
    _scan.replace_emoji(text, lambda emoji: values["returned"])
    _scan.get_emoji_by_name(values["name"], language=fresh("fr"))
    assert {key: sys.getsizeof(value) for key, value in values.items()} == sizes


# A lone surrogate at places relative to emoji and to the blocks that the
# scan reads at once, in both forms that can hold one.
SURROGATE_TEXTS = [
    prefix + "\ud83d" + suffix
    for prefix in ("", "a", "\U0001f600", "\u2764\ufe0f" * 3, "x" * 15, "x" * 16, "\u65e5" * 17, "\U0001f600 " * 40)
    for suffix in ("", "\U0001f600", " tail", "\u65e5" * 9)
]

# Each function with a second argument that is wrong: the text's error still comes first.
LATER_ERRORS = [
    ("emoji_count", lambda s: _scan.emoji_count(s, unique=1)),
    ("demojize language", lambda s: _scan.demojize(s, language="xx")),
    ("demojize delimiters", lambda s: _scan.demojize(s, delimiters=5)),
    ("emojize language", lambda s: _scan.emojize(s, language="xx")),
    ("emojize delimiters", lambda s: _scan.emojize(s, delimiters=("", ""))),
    ("replace_emoji type", lambda s: _scan.replace_emoji(s, 5)),
    ("replace_emoji surrogate", lambda s: _scan.replace_emoji(s, "\udfff")),
]

ALONE = [
    ("emoji_list", _scan.emoji_list),
    ("distinct_emoji_list", _scan.distinct_emoji_list),
    ("emoji_count", _scan.emoji_count),
    ("emoji_count unique", lambda s: _scan.emoji_count(s, unique=True)),
    ("demojize", _scan.demojize),
    ("emojize", _scan.emojize),
    ("replace_emoji", _scan.replace_emoji),
    ("replace_emoji text", lambda s: _scan.replace_emoji(s, "x")),
    ("is_emoji", _scan.is_emoji),
    ("emoji_status", _scan.emoji_status),
    ("purely_emoji", _scan.purely_emoji),
    ("version", _scan.version),
]


@pytest.mark.parametrize("label, call", ALONE + LATER_ERRORS)
def test_a_lone_surrogate_is_the_texts_error_wherever_it_stands(label, call):
    for text in SURROGATE_TEXTS:
        with pytest.raises(UnicodeEncodeError) as info:
            call(text)
        expect_notes(info.value, "while processing 'string'")
        assert sys.getsizeof(text) == sys.getsizeof(fresh(text))


def test_a_lone_surrogate_in_the_name_is_the_names_error():
    with pytest.raises(UnicodeEncodeError) as info:
        _scan.get_emoji_by_name(":dog\udc00:", language="xx")
    expect_notes(info.value, "while processing 'name'")


def test_the_callable_never_runs_for_a_text_with_a_lone_surrogate():
    seen = []
    for text in SURROGATE_TEXTS:
        with pytest.raises(UnicodeEncodeError):
            _scan.replace_emoji(text, seen.append)
    assert seen == []


def test_a_keyword_beyond_ascii_is_unexpected_and_keeps_its_size():
    keyword = fresh("langu\u00e4ge")
    size = sys.getsizeof(keyword)
    with pytest.raises(TypeError) as info:
        _scan.demojize("x", **{keyword: "en"})
    assert str(info.value) == "demojize() got an unexpected keyword argument 'langu\u00e4ge'"
    assert sys.getsizeof(keyword) == size

"""Every function reads its str arguments in their own 1-, 2- or 4-byte form.

No call may leave a UTF-8 form on an argument (which the interpreter would keep
for the str's whole life, so that sys.getsizeof grows), and a lone surrogate,
which a str may hold but no UTF-8 text can, is the same error wherever it stands
and whatever else is wrong with the call.
"""

import sys

import pytest

import _scan
from support import TYPICAL_CALLS, Call, expect_notes, fresh

# The same shapes in each form: emoji, names, selectors, keycaps and plain text.
TEXTS = {
    "latin1": "caf\u00e9 \u00a9 \u00e0 la cr\u00e8me :red_heart: \u00ae fin",
    "two": "l\u2019\u00e9t\u00e9 \u2122 \u2764\ufe0f :red_heart: \u263a 1\ufe0f\u20e3 \u65e5\u672c",
    "four": "I \U0001f600 you \u2764\ufe0f :thumbs_up: \U0001f1e8\U0001f1f1 \U0001d400 #\ufe0f\u20e3",
}


# Every function and the str arguments it takes, and a language that is none.
CALLS = [*TYPICAL_CALLS, Call("language error", "demojize", "", kwargs={"language": "\u00e9s\U0001f539"})]


def test_the_texts_have_their_forms():
    assert [max(map(ord, TEXTS[kind])) for kind in ("latin1", "two", "four")] == [0xE9, 0xFE0F, 0x1F600]


@pytest.mark.parametrize("kind", sorted(TEXTS))
def test_no_call_changes_the_size_of_its_arguments(kind):
    observed = []

    def watched(value):
        observed.append((value, sys.getsizeof(value)))
        return value

    for call in CALLS:
        for text in (TEXTS[kind], ":\u00e9t\u00e9:", TEXTS[kind] * 40):
            argument = watched(fresh(text))
            try:
                call.anew().on(argument)()
            except ValueError:
                pass  # emoji_status, version and the bad language fail; the arguments still count
            for value, size in observed:
                assert sys.getsizeof(value) == size, (call.label, kind, value[:20])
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
    Call("emoji_count unique int", "emoji_count", "", kwargs={"unique": 1}),
    Call("demojize language", "demojize", "", kwargs={"language": "xx"}),
    Call("demojize delimiters", "demojize", "", kwargs={"delimiters": 5}),
    Call("emojize language", "emojize", "", kwargs={"language": "xx"}),
    Call("emojize delimiters", "emojize", "", kwargs={"delimiters": ("", "")}),
    Call("replace_emoji type", "replace_emoji", "", (5,)),
    Call("replace_emoji surrogate", "replace_emoji", "", ("\udfff",)),
]

# The first parameter of get_emoji_by_name is its name; of every other function, the text.
STRING_CALLS = [call for call in CALLS if call.name != "get_emoji_by_name"]


@pytest.mark.parametrize("call", STRING_CALLS + LATER_ERRORS, ids=lambda call: call.label)
def test_a_lone_surrogate_is_the_texts_error_wherever_it_stands(call):
    for text in SURROGATE_TEXTS:
        with pytest.raises(UnicodeEncodeError) as info:
            call.on(text)()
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

"""demojize, replace_emoji and emojize write their result while they scan, starting in the
narrowest form (ASCII) and moving to a wider one (Latin-1, 2-byte, 4-byte) at the first piece
that needs it. Every change of form, at the start, in the middle and at the end of a text,
caused by each kind of piece that reaches the result: a copied stretch, a name, a delimiter, a
fixed replacement, a callable's str and an emoji that replaces a name. The result must equal a
plain rebuild (from emoji_list, or by replacing each name) and be the str the interpreter itself
would make of it, in its narrowest form."""

import sys

import pytest

import _scan
from support import fresh, rewritten

# One character of each form, none of which begins an emoji.
FORM_CHARS = {"ascii": "a", "latin1": "\u00e9", "bmp": "\u4e00", "astral": "\U0001d49c"}
# English names that need each form: "\u00c5land_Islands", "rescue_worker\u2019s_helmet".
NAMED_IN = {"latin1": "\U0001f1e6\U0001f1fd", "bmp": "\u26d1"}
CAUSE_EMOJI = "\u2615"  # hot beverage: a 2-byte emoji, so that a text of it may be 2-byte

TRANSITIONS = [
    ("ascii", "latin1"),
    ("latin1", "bmp"),
    ("bmp", "astral"),
    ("ascii", "bmp"),
    ("ascii", "astral"),
    ("latin1", "astral"),
]
# Pieces of text before and after the cause: none (start or end), a few, more than the result's
# first room. With emoji, whose English names are ASCII and longer than they are, the result
# outgrows the room it starts with; without, only stray selectors are dropped.
FILLER_WITH_EMOJI = "ab \U0001f44d\ufe0f c\u2764 "
FILLER_PLAIN = "ab\ufe0f c "
POSITIONS = {"start": (0, 200), "middle": (3, 200), "end": (200, 0)}


def named(language, opening, closing):
    def insert(emoji):
        name = _scan.demojize(emoji, language=language, delimiters=("", ""))
        return emoji if name == emoji else opening + name + closing

    return insert


def canonical_size(text):
    """sys.getsizeof of a str of text's characters made anew, in the narrowest form, as every
    str must be. One character is the interpreter's shared str, which may hold more (its UTF-8
    form, from 3.12), so its size is taken from the str of it twice, less one unit."""
    if len(text) != 1:
        return sys.getsizeof(fresh(text))
    width = 1 if ord(text) < 0x100 else 2 if ord(text) < 0x10000 else 4
    return sys.getsizeof(text * 2) - width


def assert_canonical(result, expected):
    assert type(result) is str
    assert result == expected
    assert sys.getsizeof(result) == canonical_size(expected)
    assert result.isascii() == expected.isascii()


def text_around(cause, before_form, position, filler):
    """before_form's character (so the result is in that form before the cause), filler, the
    cause, filler; the filler before is left out at the start."""
    before, after = POSITIONS[position]
    lead = "" if before_form == "ascii" else FORM_CHARS[before_form]
    return lead + filler * before + cause + filler * after


def stretch_case(before_form, after_form, position):
    text = text_around(FORM_CHARS[after_form], before_form, position, FILLER_WITH_EMOJI)
    return _scan.demojize(text), rewritten(text, named("en", ":", ":"))


def name_case(before_form, after_form, position):
    text = text_around(NAMED_IN[after_form], before_form, position, FILLER_PLAIN)
    return _scan.demojize(text), rewritten(text, named("en", ":", ":"))


def delimiter_case(before_form, after_form, position):
    text = text_around(CAUSE_EMOJI, before_form, position, FILLER_PLAIN)
    delimiters = (FORM_CHARS[after_form] + "<", ">")
    return _scan.demojize(text, delimiters=delimiters), rewritten(text, named("en", *delimiters))


def replacement_case(before_form, after_form, position):
    text = text_around(CAUSE_EMOJI, before_form, position, FILLER_PLAIN)
    replacement = "[" + FORM_CHARS[after_form] + "]"
    return _scan.replace_emoji(text, replacement), rewritten(text, lambda emoji: replacement)


def callable_case(before_form, after_form, position):
    text = text_around(CAUSE_EMOJI, before_form, position, FILLER_WITH_EMOJI)

    def replace(emoji):
        return FORM_CHARS[after_form] * 3 if emoji == CAUSE_EMOJI else "<" + emoji.encode().hex() + ">"

    return _scan.replace_emoji(text, replace), rewritten(text, replace)


CAUSES = {
    "stretch": stretch_case,
    "name": name_case,
    "delimiter": delimiter_case,
    "replacement": replacement_case,
    "callable": callable_case,
}


# No stored name needs the 4-byte form.
FORM_CHANGES = [
    (cause, before, after, position)
    for cause in CAUSES
    for before, after in TRANSITIONS
    for position in POSITIONS
    if not (cause == "name" and after not in NAMED_IN)
]


@pytest.mark.parametrize(
    "cause, before_form, after_form, position", FORM_CHANGES, ids=["-".join(change) for change in FORM_CHANGES]
)
def test_every_change_of_form(cause, before_form, after_form, position):
    result, expected = CAUSES[cause](before_form, after_form, position)
    assert_canonical(result, expected)


# Texts whose result goes through several forms, or none, or comes to nothing.
ALL_FORMS = "a\U0001f44d \u00e9\u2764\ufe0f \u26d1\ufe0e \U0001d49c\U0001f1e6\U0001f1fd z"
WHOLE_CASES = [
    ("every form in turn", ALL_FORMS, {}),
    ("every form in turn, long", ALL_FORMS * 3000, {}),
    ("only emoji", "\U0001f44d\U0001f3fd\u2764\ufe0f" * 2000, {}),
    ("only selectors", "\ufe0f\ufe0e" * 100, {}),
    ("a 2-byte text of ASCII result", "\u2615 \u2764\ufe0f x" * 50, {}),
    ("Cyrillic names", "\U0001f600 a " * 1000, {"language": "ru"}),
    ("Cyrillic names after a 4-byte stretch", "\U0001d49c\U0001f600" * 10, {"language": "ru"}),
    ("wide delimiters everywhere", "\U0001f44d\u00e9" * 1000, {"delimiters": ("\U0001f449", "\u3011")}),
    ("empty delimiters", "\U0001f44d", {"delimiters": ("", "")}),
]


@pytest.mark.parametrize("text, keywords", [case[1:] for case in WHOLE_CASES], ids=[case[0] for case in WHOLE_CASES])
def test_whole_texts_demojized(text, keywords):
    delimiters = keywords.get("delimiters", (":", ":"))
    expected = rewritten(text, named(keywords.get("language", "en"), *delimiters))
    assert_canonical(_scan.demojize(text, **keywords), expected)


@pytest.mark.parametrize("text, keywords", [case[1:] for case in WHOLE_CASES], ids=[case[0] for case in WHOLE_CASES])
@pytest.mark.parametrize("replacement", ["", "-", "\u00e9", "\u4e00\u4e00", "\U0001d49c"])
def test_whole_texts_replaced(text, keywords, replacement):
    assert_canonical(_scan.replace_emoji(text, replacement), rewritten(text, lambda emoji: replacement))
    assert_canonical(_scan.replace_emoji(text, lambda emoji: replacement), rewritten(text, lambda emoji: replacement))


@pytest.mark.parametrize("text", ["\U0001f44d\ufe0f" * 5000, "\ufe0f", "\u2764\ufe0f\U0001f44d\U0001f3fd"])
def test_a_text_that_comes_to_nothing(text):
    for result in (_scan.replace_emoji(text), _scan.replace_emoji(text, ""), _scan.replace_emoji(text, lambda e: "")):
        assert_canonical(result, "")


# A text whose result has already grown and widened when the scan meets what ends it.
WIDENED_AND_GROWN = "\U0001f44d" * 3000 + "\u00e9\u26d1\U0001d49c" + "\U0001f44d" * 100


def test_a_surrogate_after_the_result_widened():
    with pytest.raises(UnicodeEncodeError) as late:
        _scan.demojize(WIDENED_AND_GROWN + "\ud800")
    with pytest.raises(UnicodeEncodeError) as early:
        _scan.demojize("\ud800" + WIDENED_AND_GROWN)
    assert (late.value.reason, late.value.start) == (early.value.reason, len(WIDENED_AND_GROWN))
    assert early.value.start == 0
    assert getattr(late.value, "__notes__", None) == getattr(early.value, "__notes__", None)
    with pytest.raises(UnicodeEncodeError):
        _scan.replace_emoji(WIDENED_AND_GROWN + "\udfff", "-")


def test_a_callable_that_fails_after_the_result_widened():
    calls = []

    def replace(emoji):
        calls.append(emoji)
        if len(calls) == 3050:
            raise LookupError("stop")
        return "\u00e9" if len(calls) < 3010 else "\U0001d49c"

    with pytest.raises(LookupError, match="stop"):
        _scan.replace_emoji(WIDENED_AND_GROWN, replace)
    assert len(calls) == 3050

    def returns_bytes(emoji):
        calls.append(emoji)
        return b"x" if len(calls) > 3060 else "\u4e00"

    calls.clear()
    with pytest.raises(TypeError) as error:
        _scan.replace_emoji(WIDENED_AND_GROWN, returns_bytes)
    assert str(error.value) == "'bytes' object is not an instance of 'str'"
    assert len(calls) == 3061


# emojize keeps all the text but the names it finds. The kept text can be wider than every emoji
# that replaces a name (U+231A watch and the copyright sign with U+FE0F are 2-byte): its widest
# character, only at the start, in the middle, at the end, or after every name, sets the form,
# however many names come before it. No name here overlaps another, so replacing each one is the
# plain rebuild.
EMOJI_OF_NAME = {":watch:": "\u231a", ":copyright:": "\xa9\ufe0f", ":dog:": "\U0001f415"}
KEPT_WIDEST = {"latin1": "\u00e9", "bmp": "\u4e00", "astral": "\U0001d400"}


def kept_around(name, widest, position, count):
    if position == "start":
        return widest + name * count
    if position == "middle":
        return name * count + widest + name * count
    if position == "end":
        return name * count + widest
    return (name + widest) * count


@pytest.mark.parametrize("count", [1, 2, 100, 5000])
@pytest.mark.parametrize("position", ["start", "middle", "end", "after every name"])
@pytest.mark.parametrize("widest", KEPT_WIDEST.values(), ids=KEPT_WIDEST.keys())
@pytest.mark.parametrize("name", EMOJI_OF_NAME)
def test_emojize_kept_text_sets_the_form(name, widest, position, count):
    text = kept_around(name, widest, position, count)
    assert_canonical(_scan.emojize(text), text.replace(name, EMOJI_OF_NAME[name]))


@pytest.mark.parametrize("count", [1, 5000])
@pytest.mark.parametrize("widest", KEPT_WIDEST.values(), ids=KEPT_WIDEST.keys())
def test_emojize_kept_text_between_found_and_missed_names(widest, count):
    # Names not found stay, delimiters and all, as kept text; the widest character may stand in one.
    text = (":watch::no_such" + widest + ":" + ":watch:") * count
    expected = ("\u231a:no_such" + widest + ":\u231a") * count
    assert_canonical(_scan.emojize(text), expected)

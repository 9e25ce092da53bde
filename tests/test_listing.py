"""emoji_list, distinct_emoji_list and emoji_count."""

import pytest

import _scan
from emoji_reference import generated_texts
from support import expect_notes

SMILE = "\U0001f600"
GRIN = "\U0001f601"
HEART = "\u2764"
RED_HEART = "\u2764\ufe0f"
KEYCAP_ONE = "1\ufe0f\u20e3"

# (text, emoji_list as (emoji, start, end), distinct_emoji_list, count, unique count)
CASES = [
    ("", [], [], 0, 0),
    ("plain ASCII, digits 123 # *", [], [], 0, 0),
    ("a" + SMILE + "b", [(SMILE, 1, 2)], [SMILE], 1, 1),
    ("\u00e9" + SMILE, [(SMILE, 1, 2)], [SMILE], 1, 1),
    (SMILE + " " + SMILE, [(SMILE, 0, 1), (SMILE, 2, 3)], [SMILE], 2, 1),
    (GRIN + SMILE + GRIN + SMILE, [(GRIN, 0, 1), (SMILE, 1, 2), (GRIN, 2, 3), (SMILE, 3, 4)], [GRIN, SMILE], 4, 2),
    (HEART + RED_HEART, [(HEART, 0, 1), (RED_HEART, 1, 3)], [HEART, RED_HEART], 2, 2),
    (KEYCAP_ONE, [(KEYCAP_ONE, 0, 3)], [KEYCAP_ONE], 1, 1),
    ("1", [], [], 0, 0),
    ("\ufe0f\u200d\U0001f1e6", [], [], 0, 0),
]


@pytest.mark.parametrize("text, listed, distinct, count, unique", CASES)
def test_listing_cases(text, listed, distinct, count, unique):
    assert _scan.emoji_list(text) == [{"emoji": e, "match_start": s, "match_end": t} for e, s, t in listed]
    assert _scan.distinct_emoji_list(text) == distinct
    assert _scan.emoji_count(text) == count
    assert _scan.emoji_count(text, unique=False) == count
    assert _scan.emoji_count(text, unique=True) == unique


def test_dictionary_layout():
    (match,) = _scan.emoji_list("x" + SMILE)
    assert type(match) is dict and list(match) == ["emoji", "match_start", "match_end"]
    assert type(match["emoji"]) is str and type(match["match_start"]) is int


def test_results_are_new_objects():
    assert _scan.emoji_list("") is not _scan.emoji_list("")
    assert _scan.distinct_emoji_list("") is not _scan.distinct_emoji_list("")


def test_str_subclass_and_keyword():
    class Text(str):
        pass

    assert _scan.emoji_list(string=Text(SMILE)) == [{"emoji": SMILE, "match_start": 0, "match_end": 1}]
    assert _scan.distinct_emoji_list(string=Text(SMILE * 2)) == [SMILE]
    assert _scan.emoji_count(string=Text(SMILE * 2), unique=True) == 1


def test_numpy_booleans_are_flags():
    numpy = pytest.importorskip("numpy")
    text = SMILE * 3
    assert _scan.emoji_count(text, unique=numpy.bool_(True)) == 1
    assert _scan.emoji_count(text, unique=numpy.False_) == 3


def bool_type_whose(attribute, raises):
    """A numpy-like boolean type (module "numpy", name "bool_") whose attribute raises when read."""

    class Meta(type):
        def __getattribute__(cls, name):
            if name == attribute:
                raise raises
            if name == "__module__":
                return "numpy"
            return super().__getattribute__(name)

    return Meta("bool_", (), {"__bool__": lambda self: True})


# An error while reading the type's names is passed on, unless it is the answer "no such
# attribute": then the value is just not a numpy boolean.
@pytest.mark.parametrize("attribute", ["__module__", "__name__"])
@pytest.mark.parametrize("kind", [MemoryError, RuntimeError])
def test_errors_while_classifying_a_flag_pass_on(attribute, kind):
    raises = kind("while reading " + attribute)
    with pytest.raises(kind) as caught:
        _scan.emoji_count(SMILE, unique=bool_type_whose(attribute, raises)())
    assert caught.value is raises
    expect_notes(caught.value, "while processing 'unique'")


@pytest.mark.parametrize("attribute", ["__module__", "__name__"])
def test_a_flag_type_without_its_names_is_no_numpy_boolean(attribute):
    with pytest.raises(TypeError) as caught:
        _scan.emoji_count(SMILE, unique=bool_type_whose(attribute, AttributeError(attribute))())
    assert str(caught.value) == "'bool_' object is not an instance of 'bool'"
    expect_notes(caught.value, "while processing 'unique'")
    assert _scan.emoji_count(SMILE * 2, unique=bool_type_whose("__doc__", AttributeError())()) == 1


@pytest.mark.parametrize(
    "value, message",
    [
        (1, "'int' object is not an instance of 'bool'"),
        (None, "'None' is not an instance of 'bool'"),
        ("yes", "'str' object is not an instance of 'bool'"),
        (0.0, "'float' object is not an instance of 'bool'"),
    ],
)
def test_unique_refused(value, message):
    with pytest.raises(TypeError) as caught:
        _scan.emoji_count(SMILE, unique=value)
    assert str(caught.value) == message
    expect_notes(caught.value, "while processing 'unique'")


def test_unique_is_keyword_only():
    with pytest.raises(TypeError) as caught:
        _scan.emoji_count(SMILE, True)
    assert str(caught.value) == "emoji_count() takes 1 positional arguments but 2 were given"


def test_string_is_converted_before_unique():
    with pytest.raises(TypeError) as caught:
        _scan.emoji_count(5, unique=1)
    assert str(caught.value) == "'int' object is not an instance of 'str'"
    expect_notes(caught.value, "while processing 'string'")


@pytest.mark.parametrize("name", ["emoji_list", "distinct_emoji_list", "emoji_count"])
@pytest.mark.parametrize("value, error", [(b"x", TypeError), (None, TypeError), ("\ud800", UnicodeEncodeError)])
def test_string_refused(name, value, error):
    with pytest.raises(error) as caught:
        getattr(_scan, name)(value)
    expect_notes(caught.value, "while processing 'string'")


def test_generated_texts_are_listed_and_counted_consistently():
    for text in generated_texts():
        listed = _scan.emoji_list(text)
        distinct = _scan.distinct_emoji_list(text)
        assert _scan.emoji_count(text) == len(listed)
        assert _scan.emoji_count(text, unique=True) == len(distinct)
        assert distinct == list(dict.fromkeys(m["emoji"] for m in listed))
        end = 0
        for m in listed:
            assert end <= m["match_start"] < m["match_end"]
            assert text[m["match_start"] : m["match_end"]] == m["emoji"]
            end = m["match_end"]

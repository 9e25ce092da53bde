"""The column functions over lists, tuples and numpy arrays of str: the row loop over the str
function, with the nulls, errors and result kinds of the Arrow columns."""

import math
from collections.abc import Sequence

import pytest
from column_support import BAD_ARGUMENTS, expect_row_note, library, outcome, raised_by, sample_rows
from support import TYPICAL_CALLS

import _scan
from emoji_scan import columns


def call_columns(call, column, **options):
    return getattr(columns, call.name)(column, *call.args, **call.kwargs, **options)


@pytest.mark.parametrize("call", TYPICAL_CALLS, ids=[call.label for call in TYPICAL_CALLS])
def test_a_list_or_tuple_gives_the_list_of_each_rows_result(call):
    rows = sample_rows()
    want = [outcome(call, row) for row in rows]
    assert call_columns(call, list(rows)) == want
    assert call_columns(call, rows, threads=2) == want


class Rows(Sequence):
    """A sequence that counts the rows read from it."""

    def __init__(self, rows):
        self.rows, self.reads = rows, 0

    def __len__(self):
        return len(self.rows)

    def __getitem__(self, index):
        self.reads += 1
        return self.rows[index]


def test_any_sequence_is_a_column():
    rows = Rows(["\U0001f44d", None, "a"])
    assert columns.emoji_count(rows) == [1, None, 0]


@pytest.mark.parametrize("name, arguments", BAD_ARGUMENTS)
def test_argument_errors_are_the_str_functions_before_any_row_is_read(name, arguments):
    rows = Rows(["\U0001f44d"])
    assert raised_by(getattr(columns, name), rows, **arguments) == raised_by(getattr(_scan, name), "", **arguments)
    assert rows.reads == 0


# What is not a column of texts, and the words of its TypeError.
NOT_COLUMNS = [
    ("\U0001f44d", "not one str"),
    (b"abc", "not one bytes"),
    (5, "not int"),
    ({"a": 1}, "not dict"),
    (iter(["a"]), "not list_iterator"),
    (None, "not NoneType"),
]


@pytest.mark.parametrize("column, words", NOT_COLUMNS)
def test_what_is_no_column_is_a_type_error(column, words):
    with pytest.raises(TypeError, match=words):
        columns.demojize(column)


def test_nan_and_none_are_null_rows():
    rows = ["\U0001f44d", None, math.nan, float("nan"), ""]
    assert columns.demojize(rows) == [":thumbs_up:", None, None, None, ""]
    assert columns.version(rows) == [0.6, None, None, None, None]


# (function, rows, the rejected row): the str function's ValueError for a row's value.
REJECTED = [
    ("version", ["\U0001f44d", None, "", "\u263a"], 2),
    ("emoji_status", ["\U0001f44d", "\U0001f44d\U0001f44d"], 1),
]


@pytest.mark.parametrize("name, rows, row", REJECTED)
def test_a_rejected_row_is_null_or_raises_naming_it(name, rows, row):
    function = getattr(columns, name)
    assert function(rows)[row] is None
    with pytest.raises(ValueError) as raised:
        function(rows, errors="raise")
    assert str(raised.value) == raised_by(getattr(_scan, name), rows[row])[1]
    expect_row_note(raised.value, row)


def test_a_row_that_is_no_str_raises_the_str_functions_error_naming_the_row():
    for rows, row, kind in ((["a", 5], 1, TypeError), (["a", "b", "x\ud800"], 2, UnicodeEncodeError)):
        for errors in ("null", "raise"):
            with pytest.raises(kind) as raised:
                columns.emoji_count(rows, errors=errors)
            want = raised_by(_scan.emoji_count, rows[row])
            assert (type(raised.value), str(raised.value)) == want[:2]
            expect_row_note(raised.value, row, *(want[2] or []))


def test_the_callable_is_called_in_row_and_match_order_and_its_error_passes_unchanged():
    rows = ["\U0001f44d a \u263a\ufe0f", None, "", "\U0001f1e8\U0001f1f1\U0001f415"]
    seen = []
    assert columns.replace_emoji(rows, lambda emoji: seen.append(emoji) or "*") == ["* a *", None, "", "**"]
    assert seen == ["\U0001f44d", "\u263a\ufe0f", "\U0001f1e8\U0001f1f1", "\U0001f415"]

    error = ValueError("from the callable")

    def fail(emoji):
        raise error

    for errors in ("null", "raise"):
        with pytest.raises(ValueError) as raised:
            columns.replace_emoji(rows, fail, errors=errors)
        assert raised.value is error
        assert not hasattr(raised.value, "__notes__")


def test_a_numpy_array_gives_an_array_of_the_same_shape():
    np = library("numpy")
    texts = np.array([["\U0001f44d\U0001f44d", "a"], ["\u263a\ufe0f", ""]])
    counts = columns.emoji_count(texts)
    assert counts.dtype == np.int64 and counts.tolist() == [[2, 0], [1, 0]]
    assert columns.is_emoji(texts).tolist() == [[False, False], [True, False]]
    assert columns.is_emoji(texts).dtype == np.bool_
    versions = columns.version(texts)
    assert versions.dtype == np.float64 and versions[0, 0] == 0.6 and math.isnan(versions[0, 1])
    named = columns.demojize(texts)
    assert named.dtype == object and named.tolist() == [[":thumbs_up::thumbs_up:", "a"], [":smiling_face:", ""]]
    listed = columns.emoji_list(texts)
    assert listed.shape == (2, 2) and listed[1, 0] == _scan.emoji_list("\u263a\ufe0f")


def test_a_numpy_object_array_with_nulls():
    np = library("numpy")
    texts = np.array(["\U0001f44d", None, np.nan, np.float32("nan"), "x"], dtype=object)
    counts = columns.emoji_count(texts)
    assert counts.dtype == object and counts.tolist() == [1, None, None, None, 0]
    versions = columns.version(texts)
    assert versions.dtype == np.float64 and versions[0] == 0.6 and np.isnan(versions[1:]).all()
    distinct = columns.distinct_emoji_list(texts)
    assert distinct.dtype == object and distinct.tolist() == [["\U0001f44d"], None, None, None, []]


def test_a_numpy_string_dtype_array():
    np = library("numpy")
    string_dtype = getattr(getattr(np, "dtypes", None), "StringDType", None)
    if string_dtype is None:  # numpy 2 made it
        pytest.skip(f"numpy {np.__version__} has no StringDType")
    texts = np.array(["\U0001f44d", "a"], dtype=string_dtype())
    assert columns.demojize(texts).tolist() == [":thumbs_up:", "a"]


def test_a_numpy_array_of_another_dtype_is_a_type_error():
    np = library("numpy")
    for texts in (np.array([1, 2]), np.array([b"a"])):
        with pytest.raises(TypeError, match=f"dtype {texts.dtype}"):
            columns.emoji_count(texts)

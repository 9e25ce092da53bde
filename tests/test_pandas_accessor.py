"""The ``series.emoji`` accessor: each method is its column function over the Series (values,
dtype, index and name), for every dtype of text, a missing row giving a missing result."""

import math
import re

import pytest
from column_support import library, sample_rows
from support import TYPICAL_CALLS, suffixed

from emoji_scan import columns

pd = library("pandas")
pa = library("pyarrow")
import emoji_scan.pandas  # noqa: E402, F401  (registers the accessor)

# The accessor's name for each column function.
METHODS = {
    "emoji_count": "count",
    "emoji_list": "list",
    "distinct_emoji_list": "distinct",
    "demojize": "demojize",
    "emojize": "emojize",
    "replace_emoji": "replace",
    "is_emoji": "is_emoji",
    "purely_emoji": "purely",
    "emoji_status": "status",
    "version": "version",
}
CALLS = [call for call in TYPICAL_CALLS if call.name in METHODS]
TEXT_DTYPES = {
    "object": object,
    "str": pd.StringDtype("pyarrow", na_value=math.nan),
    "string[python]": "string[python]",
    "string[pyarrow]": "string[pyarrow]",
    "arrow large_string": pd.ArrowDtype(pa.large_string()),
    "category": "category",
}


def text_series(rows, dtype):
    index = pd.Index([f"r{number}" for number in range(len(rows))], name="key")
    return pd.Series(list(rows), index=index, name="message", dtype=dtype)


def through_accessor(call, series):
    return getattr(series.emoji, METHODS[call.name])(*call.args, **call.kwargs)


def through_columns(call, series):
    return getattr(columns, call.name)(series, *call.args, **call.kwargs)


@pytest.mark.parametrize("dtype", list(TEXT_DTYPES.values()), ids=list(TEXT_DTYPES))
@pytest.mark.parametrize("call", CALLS, ids=[call.label for call in CALLS])
def test_each_method_is_its_column_function(call, dtype):
    series = text_series(sample_rows(), dtype)
    result = through_accessor(call, series)
    pd.testing.assert_series_equal(result, through_columns(call, series))
    assert result.index is series.index
    assert result[series.isna()].isna().all()


@pytest.mark.parametrize("dtype", list(TEXT_DTYPES.values()), ids=list(TEXT_DTYPES))
@pytest.mark.parametrize("method", list(METHODS.values()))
def test_missing_rows_give_missing_results(method, dtype):
    series = text_series([None, "\U0001f44d", math.nan, "a :dog: \u2764\ufe0f", pd.NA], dtype)
    result = getattr(series.emoji, method)()
    assert result.isna().tolist()[::2] == [True, True, True]
    assert result.index.equals(series.index) and result.name == "message"


@pytest.mark.parametrize("rows", [[], [None, math.nan, pd.NA]], ids=["empty", "all missing"])
def test_an_object_series_without_text(rows):
    series = text_series(rows, object)
    for call in CALLS:
        pd.testing.assert_series_equal(through_accessor(call, series), through_columns(call, series))


def test_an_object_series_of_str_is_not_read_row_by_row(monkeypatch):
    def row_by_row(*arguments):
        raise AssertionError("an object Series of str was read row by row")

    monkeypatch.setattr(columns, "_each_row", row_by_row)
    series = text_series(["\U0001f44d", None, "a \u2764\ufe0f b", math.nan], object)
    for call in CALLS:
        through_accessor(call, series)
    assert series.emoji.replace(suffixed).tolist() == [suffixed("\U0001f44d"), None, f"a {suffixed('❤️')} b", None]


@pytest.mark.parametrize(
    "bad_row, error", [(5, TypeError), (b"\xf0\x9f\x91\x8d", TypeError), ("\ud83d", UnicodeEncodeError)]
)
def test_an_object_series_with_another_row_raises_naming_it(bad_row, error):
    series = text_series(["\U0001f44d", None, bad_row], object)
    with pytest.raises(error) as raised:
        series.emoji.count()
    assert raised.value.__notes__[-1] == "row 2"


@pytest.mark.parametrize("method", ["status", "version"])
def test_errors_raise_names_the_row(method):
    series = text_series(["\U0001f44d", None, "no emoji"], "str")
    assert getattr(series.emoji, method)().isna().tolist() == [False, True, True]
    with pytest.raises(ValueError) as raised:
        getattr(series.emoji, method)(errors="raise")
    assert raised.value.__notes__[-1] == "row 2"


@pytest.mark.parametrize(
    "method, arguments, error",
    [
        ("demojize", {"language": "xx"}, ValueError),
        ("emojize", {"variant": "text"}, ValueError),
        ("count", {"unique": 1}, TypeError),
        ("count", {"threads": 0}, ValueError),
        ("version", {"errors": "ignore"}, ValueError),
    ],
)
def test_argument_errors_are_the_column_functions(method, arguments, error):
    series = text_series(["\U0001f44d"], "str")
    with pytest.raises(error):
        getattr(series.emoji, method)(**arguments)


def test_threads_give_the_same_result():
    series = text_series(sample_rows() * 20, "str")
    pd.testing.assert_series_equal(series.emoji.list(threads=4), series.emoji.list(threads=1))


@pytest.mark.parametrize("values", [[1, 2], [1.5, math.nan], [True], pd.to_datetime(["2024-01-01"])])
def test_a_series_of_another_dtype_has_no_accessor(values):
    series = pd.Series(values)
    assert not hasattr(series, "emoji")
    with pytest.raises(AttributeError, match=re.escape(f"not one of dtype {series.dtype}")):
        series.emoji  # noqa: B018

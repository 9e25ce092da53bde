"""The column functions over pandas and polars Series: the results are Series of the same index
and name, of the dtypes a user of each library expects, and each row is the str function's."""

import math
import subprocess
import sys

import pytest
from column_support import library, outcome, sample_rows
from support import TYPICAL_CALLS

from emoji_scan import columns

CALLS = {call.label: call for call in TYPICAL_CALLS}
# One call of each function, and the str-function label of its expected rows.
ONE_CALL_EACH = list({call.name: call.label for call in reversed(TYPICAL_CALLS)}.values())


def call_columns(label, column, **options):
    call = CALLS[label]
    return getattr(columns, call.name)(column, *call.args, **call.kwargs, **options)


def expected(label, rows):
    return [outcome(CALLS[label], row) for row in rows]


def rows_of(series):
    """The values of a Series, with None for each missing one (NaN, pd.NA, None)."""
    pd = library("pandas")
    return [
        None if value is None or value is pd.NA or (isinstance(value, float) and math.isnan(value)) else value
        for value in series.tolist()
    ]


def pandas_series(rows, dtype):
    pd = library("pandas")
    index = pd.Index([f"r{number}" for number in range(len(rows))], name="key")
    return pd.Series(list(rows), index=index, name="message", dtype=dtype)


def pandas_dtypes(pd, pa, label, column, with_nulls):
    """The dtype that a pandas user gets: the column's string dtype for strings, numpy for
    numbers without nulls and float64, Arrow-backed for lists and for ints or bools with nulls."""
    name = CALLS[label].name
    arrow = {
        "emoji_count": pa.int64(),
        "is_emoji": pa.bool_(),
        "purely_emoji": pa.bool_(),
    }
    if name in ("emoji_list", "distinct_emoji_list"):
        return "arrow list"
    if name == "version":
        return "float64"
    if name in arrow:
        return pd.ArrowDtype(arrow[name]) if with_nulls else {"emoji_count": "int64"}.get(name, "bool")
    return column.dtype


@pytest.mark.parametrize("with_nulls", [True, False], ids=["nulls", "no nulls"])
@pytest.mark.parametrize("label", list(CALLS))
def test_a_str_series_gives_a_series_of_its_index_and_name(label, with_nulls):
    pd, pa = library("pandas"), library("pyarrow")
    rows = sample_rows() if with_nulls else [row for row in sample_rows() if row is not None]
    # pandas 3's default dtype of text, "str" (which pandas 2 spells so, its "str" being object).
    column = pandas_series(rows, pd.StringDtype("pyarrow", na_value=math.nan))
    result = call_columns(label, column)
    assert isinstance(result, pd.Series)
    assert result.index.equals(column.index) and result.index.name == "key"
    assert result.name == "message"
    dtype = pandas_dtypes(pd, pa, label, column, with_nulls)
    if dtype == "arrow list":
        assert isinstance(result.dtype, pd.ArrowDtype)
        assert pa.types.is_list(result.dtype.pyarrow_dtype) or pa.types.is_large_list(result.dtype.pyarrow_dtype)
    else:
        assert result.dtype == dtype
    assert rows_of(result) == expected(label, rows)


@pytest.mark.parametrize("dtype", ["string[pyarrow]", "string[python]", "category"])
def test_a_string_result_keeps_the_string_dtype_of_the_column(dtype):
    pd = library("pandas")
    library("pyarrow")
    rows = ["\U0001f44d", None, "a :dog:", "\U0001f44d"]
    column = pandas_series(rows, dtype)
    result = columns.demojize(column)
    assert result.dtype == (column.dtype if dtype != "category" else pd.StringDtype("pyarrow", na_value=math.nan))
    assert rows_of(result) == [":thumbs_up:", None, "a :dog:", ":thumbs_up:"]
    assert rows_of(columns.emoji_count(column)) == [1, None, 0, 1]


def test_an_arrow_dtype_column_gets_arrow_backed_results():
    pd, pa = library("pandas"), library("pyarrow")
    column = pandas_series(["\U0001f44d", "a"], pd.ArrowDtype(pa.large_string()))
    assert columns.emoji_count(column).dtype == pd.ArrowDtype(pa.int64())
    assert columns.version(column).dtype == pd.ArrowDtype(pa.float64())
    assert columns.demojize(column).dtype == pd.ArrowDtype(pa.large_string())
    assert rows_of(columns.demojize(column)) == [":thumbs_up:", "a"]


@pytest.mark.parametrize("label", ONE_CALL_EACH)
def test_an_object_series_is_read_row_by_row(label):
    pd = library("pandas")
    rows = list(sample_rows()[:300]) + [math.nan, pd.NA]
    column = pandas_series(rows, object)
    result = call_columns(label, column, errors="null")
    assert isinstance(result, pd.Series) and result.index.equals(column.index) and result.name == "message"
    want = expected(label, [None if row is None or not isinstance(row, str) else row for row in rows])
    assert rows_of(result) == want
    kind = CALLS[label].name
    assert result.dtype == ("float64" if kind == "version" else object)


def test_an_object_series_without_nulls_gives_numbers_of_numpy_dtypes():
    library("pandas")
    column = pandas_series(["\U0001f44d\U0001f44d", "a"], object)
    assert columns.emoji_count(column).dtype == "int64"
    assert columns.is_emoji(column).dtype == "bool"
    assert columns.demojize(column).dtype == object


def test_an_int_series_is_a_type_error_naming_its_format():
    pd = library("pandas")
    library("pyarrow")
    with pytest.raises(TypeError, match="Arrow format 'l'"):
        columns.emoji_count(pd.Series([1, 2], name="n"))


WITHOUT_PYARROW = """
import sys
sys.modules["pyarrow"] = None
import pandas as pd
from emoji_scan import columns

column = pd.Series(["\U0001f44d\U0001f44d", None, "a"], index=[5, 6, 7], name="m", dtype="{dtype}")
counts = columns.emoji_count(column)
print(counts.index.tolist(), counts.name, counts.tolist(), columns.demojize(column).tolist())
"""


@pytest.mark.parametrize("dtype", ["str", "object"])
def test_without_pyarrow_a_series_is_read_row_by_row(dtype):
    library("pandas")
    code = WITHOUT_PYARROW.format(dtype=dtype)
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True)
    assert out.returncode == 0, out.stderr
    assert out.stdout.split("\n")[0] == "[5, 6, 7] m [2, None, 0] [':thumbs_up::thumbs_up:', None, 'a']"


def polars_series(rows, name="message"):
    pl = library("polars")
    return pl.Series(name, list(rows), dtype=pl.String)


@pytest.mark.parametrize("label", list(CALLS))
def test_a_polars_series_gives_a_polars_series_of_its_name(label):
    pl = library("polars")
    rows = sample_rows()
    half = len(rows) // 2
    column = pl.concat([polars_series(rows[:half]), polars_series(rows[half:])], rechunk=False)
    assert column.n_chunks() == 2
    result = call_columns(label, column)
    assert isinstance(result, pl.Series) and result.name == "message"
    name = CALLS[label].name
    dtype = {
        "emoji_count": pl.Int64,
        "is_emoji": pl.Boolean,
        "purely_emoji": pl.Boolean,
        "version": pl.Float64,
        "distinct_emoji_list": pl.List(pl.String),
    }.get(name, pl.String)
    if name == "emoji_list":
        assert result.dtype == pl.List(pl.Struct({"emoji": pl.String, "match_start": pl.Int64, "match_end": pl.Int64}))
    else:
        assert result.dtype == dtype
    assert result.to_list() == expected(label, rows)


def test_a_polars_int_series_is_a_type_error_naming_its_format():
    pl = library("polars")
    with pytest.raises(TypeError, match="Arrow format 'l'"):
        columns.emoji_count(pl.Series("n", [1, 2]))

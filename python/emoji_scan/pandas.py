"""The ``.emoji`` accessor of pandas Series, registered by importing this module.

    >>> import pandas as pd
    >>> import emoji_scan.pandas
    >>> messages = pd.Series(["Great job 👍🏽!", None], index=["a", "b"], dtype="str")
    >>> messages.emoji.count().tolist()
    [1, <NA>]

Each method is the column function of `emoji_scan.columns` that it names, over the Series, with
the same parameters: ``series.emoji.count(unique=True)`` is
``columns.emoji_count(series, unique=True)``, values, dtype, index and name alike (see that
module for the dtypes of the results). A missing row (None, NaN, ``pd.NA``) gives a missing
result.

The Series holds text: pandas' ``str`` and ``string`` dtypes, ``pd.ArrowDtype`` of a string type,
a categorical of strings, or object dtype (any other dtype has no ``.emoji``: AttributeError).
Arrow-backed rows are read in place, outside the interpreter lock. An object Series whose rows are
all str or missing goes to the column functions as one Arrow array (made by pyarrow, which this
needs), and its results have the dtypes that the column functions give an object Series: int64
and bool where no row is missing, float64 for ``version``, and otherwise object, with None for a
missing row. An object Series with any other row is read row by row, so that the error names that
row.

``threads`` is that of the column functions (None: as many as pay, 1: the calling thread only);
``errors`` ("null" or "raise") decides what a row that ``status`` or ``version`` refuses gives.

mypy does not see accessors that are registered at run time: where a script is type-checked,
``EmojiAccessor(series).count()`` is ``series.emoji.count()``, with its types.
"""

from typing import Any

import pandas as pd

from . import columns
from ._namespace import EmojiMethods

__all__ = ["EmojiAccessor"]

_NUMBER_KINDS = {"emoji_count": "int", "is_emoji": "bool", "purely_emoji": "bool", "version": "float"}


def _is_text(dtype: Any) -> bool:
    if pd.api.types.is_object_dtype(dtype) or isinstance(dtype, pd.StringDtype):
        return True
    if isinstance(dtype, pd.CategoricalDtype):
        return _is_text(dtype.categories.dtype)
    if isinstance(dtype, pd.ArrowDtype):
        import pyarrow as pa

        kind = dtype.pyarrow_dtype
        if pa.types.is_dictionary(kind):
            kind = kind.value_type
        return bool(pa.types.is_string(kind) or pa.types.is_large_string(kind) or pa.types.is_string_view(kind))
    return False


def _as_arrow(series: "pd.Series[Any]") -> Any:
    """The rows of an object Series as a pyarrow ChunkedArray of strings, or None when a row is
    neither a str nor missing, or a str that UTF-8 cannot hold (a lone surrogate), or pyarrow is
    not installed: the column function then reads the rows one by one, and its error names the
    row."""
    try:
        import pyarrow as pa
    except ImportError:
        return None
    try:
        rows = pa.array(series, from_pandas=True)
    except (pa.ArrowInvalid, pa.ArrowTypeError, UnicodeEncodeError):
        return None
    if pa.types.is_null(rows.type):  # no row at all, or only missing ones
        rows = rows.cast(pa.string())
    if not (pa.types.is_string(rows.type) or pa.types.is_large_string(rows.type)):
        return None  # bytes, which pyarrow reads as binary
    return rows if isinstance(rows, pa.ChunkedArray) else pa.chunked_array([rows])


def _object_result(name: str, result: Any, series: "pd.Series[Any]") -> "pd.Series[Any]":
    """The Series that the column function gives for an object Series: numbers in numpy dtypes
    where no row is missing (floats always, with NaN), every other result Python objects."""
    kind = _NUMBER_KINDS.get(name)
    if kind == "float" or (kind is not None and result.null_count == 0):
        return pd.Series(result.to_numpy(), index=series.index, name=series.name)
    return pd.Series(result.to_pylist(), index=series.index, name=series.name, dtype=object)


@pd.api.extensions.register_series_accessor("emoji")
class EmojiAccessor(EmojiMethods["pd.Series[Any]"]):
    """The emoji of a Series of text, row by row: ``series.emoji.count()``, ``.list()``,
    ``.distinct()``, ``.demojize()``, ``.emojize()``, ``.replace()``, ``.is_emoji()``,
    ``.purely()``, ``.status()``, ``.version()``. Each gives a Series of the same index and name,
    the result of the column function of `emoji_scan.columns` that it names."""

    def __init__(self, series: "pd.Series[Any]") -> None:
        if not _is_text(series.dtype):
            raise AttributeError(f"the .emoji accessor needs a Series of text, not one of dtype {series.dtype}")
        self._series = series

    def _run(self, name: str, **arguments: Any) -> "pd.Series[Any]":
        function = getattr(columns, name)
        series = self._series
        if pd.api.types.is_object_dtype(series.dtype):
            rows = _as_arrow(series)
            if rows is not None:
                return _object_result(name, function(rows, **arguments), series)
        result: pd.Series[Any] = function(series, **arguments)
        return result

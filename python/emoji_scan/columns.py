"""The functions of `_scan` over whole columns of text, with the same parameters and per-row results.

A column is one of:

- an Arrow array or stream: any object with ``__arrow_c_stream__`` or ``__arrow_c_array__``
  (a pyarrow Array or ChunkedArray, a pandas Series of ``str``, ``string`` or Arrow dtype, a
  polars Series, nanoarrow and DuckDB objects) of Arrow type utf8, large_utf8 or utf8_view, or a
  dictionary of one of them. Its rows are read in place, never turned into Python strs, and the
  work runs outside the interpreter lock, on up to ``threads`` threads;
- a pandas Series of object dtype (or of any dtype where pyarrow is not installed), a numpy
  array of str (dtype ``U``, ``T`` or object), or a list, tuple or other sequence of str, where
  None, NaN and ``pd.NA`` are null rows: each row is passed to the `_scan` function in turn.

The result is of the kind of the column: a pyarrow Array for an Array, a ChunkedArray for a
ChunkedArray (one chunk for each of the column's), a polars Series of the same name for a polars
Series, a pandas Series with the same index and name for a pandas Series, a list for a sequence, a
numpy array of the same shape for a numpy array. From any other Arrow object it is an
`emoji_scan._columns.Column` (of one chunk: it exports ``__arrow_c_array__`` and
``__arrow_c_stream__``) or `emoji_scan._columns.ChunkedColumn` (of any other number of chunks:
``__arrow_c_stream__``), for any Arrow library to read.

Result types (Arrow): ``emoji_count`` int64; ``is_emoji`` and ``purely_emoji`` bool; ``version``
float64; ``demojize``, ``emojize``, ``replace_emoji``, ``get_emoji_by_name`` and ``emoji_status``
string; ``distinct_emoji_list`` list of string; ``emoji_list`` list of struct ``emoji`` (string),
``match_start`` and ``match_end`` (int64), the positions being str indices into that row, as
``_scan.emoji_list`` gives them. Strings and lists are large_string and large_list for a column
of large_string or string_view (or a dictionary of them).

pandas results: a string result keeps the column's string dtype (pandas' default ``str`` for a
column of another dtype); ``version`` is float64 with NaN for a null row; ``emoji_count``,
``is_emoji`` and ``purely_emoji`` are int64 and bool, or, when a row is null, the Arrow-backed
``int64[pyarrow]`` and ``bool[pyarrow]``; lists are Arrow-backed (``pd.ArrowDtype``). A column
of ``pd.ArrowDtype`` gets Arrow-backed results throughout. A column read row by row gets the
results as numpy gives them (below).

numpy results: int64, bool and float64 arrays, with NaN for a null row in float64; an int or bool
result with a null row, and every str or list result, is an object array with None for null.
"""

import importlib
import math
import operator
import sys
from collections.abc import Callable, Sequence
from typing import Any, Literal, TypeVar

import _scan

from . import _columns

__all__ = [
    "demojize",
    "emojize",
    "replace_emoji",
    "emoji_list",
    "distinct_emoji_list",
    "emoji_count",
    "is_emoji",
    "purely_emoji",
    "version",
    "get_emoji_by_name",
    "emoji_status",
]

Errors = Literal["null", "raise"]
_Function = TypeVar("_Function", bound=Callable[..., Any])

# The result kind of each function, for the outputs that are not Arrow.
_KINDS = {
    "demojize": str,
    "emojize": str,
    "replace_emoji": str,
    "emoji_list": list,
    "distinct_emoji_list": list,
    "emoji_count": int,
    "is_emoji": bool,
    "purely_emoji": bool,
    "version": float,
    "get_emoji_by_name": str,
    "emoji_status": str,
}
# The functions whose str form raises ValueError for some row values; errors= decides for those.
_ROW_VALUE_ERRORS = {"version", "emoji_status"}


def _thread_count(threads: Any) -> int:
    """The `_columns` thread count: 0 for automatic."""
    if threads is None:
        return 0
    if isinstance(threads, bool) or not hasattr(type(threads), "__index__"):
        raise TypeError(f"threads must be None or an int, not {type(threads).__qualname__}")
    count = operator.index(threads)
    if count < 1:
        raise ValueError(f"threads must be None or at least 1, not {count}")
    return count


def _raises(errors: object) -> bool:
    if isinstance(errors, str) and errors in ("null", "raise"):
        return errors == "raise"
    raise ValueError(f"errors must be 'null' or 'raise', not {errors!r}")


def _loaded(module: str, name: str) -> Any:
    """The class module.name when that module is imported already, else None: a column of a
    library that is not loaded cannot be one of its objects, and nothing is imported to see."""
    loaded = sys.modules.get(module)
    return getattr(loaded, name, None) if loaded is not None else None


def _is_instance(column: object, module: str, name: str) -> bool:
    cls = _loaded(module, name)
    return cls is not None and isinstance(column, cls)


def _add_note(error: BaseException, note: str) -> None:
    """Adds a note, as the column module does: through add_note, or on 3.10 into __notes__."""
    if hasattr(error, "add_note"):
        error.add_note(note)
    else:
        error.__notes__ = [*getattr(error, "__notes__", []), note]  # type: ignore[attr-defined, unused-ignore]


def _is_null(value: object) -> bool:
    if value is None:
        return True
    if isinstance(value, float):
        return math.isnan(value)
    kind = type(value)
    module = kind.__module__.partition(".")[0]
    if module == "pandas":
        return kind.__name__ in ("NAType", "NaTType")
    if module == "numpy" and kind.__name__.startswith("float"):
        return bool(value != value)
    return False


def _each_row(name: str, rows: Any, arguments: dict[str, Any], raise_errors: bool) -> list[Any]:
    """The results of the `_scan` function for each row, None for a null row."""
    function = getattr(_scan, name)
    value_errors = name in _ROW_VALUE_ERRORS
    results: list[Any] = []
    append = results.append
    for index, row in enumerate(rows):
        if not isinstance(row, str):
            if _is_null(row):
                append(None)
                continue
            try:
                function(row, **arguments)
            except TypeError as error:
                _add_note(error, f"row {index}")
                raise
        try:
            append(function(row, **arguments))
        except UnicodeEncodeError as error:
            if error.object == row:
                _add_note(error, f"row {index}")
            raise
        except ValueError as error:
            if not value_errors:
                raise
            if raise_errors:
                _add_note(error, f"row {index}")
                raise
            append(None)
    return results


def _numpy_values(np: Any, results: list[Any], kind: type) -> Any:
    if kind is float:
        return np.array([math.nan if value is None else value for value in results], dtype=np.float64)
    if kind in (int, bool) and not any(value is None for value in results):
        return np.array(results, dtype=np.int64 if kind is int else np.bool_)
    values = np.empty(len(results), dtype=object)
    for index, value in enumerate(results):
        values[index] = value
    return values


def _has_pyarrow() -> bool:
    try:
        _pyarrow()
    except ImportError:
        return False
    return True


def _pyarrow() -> Any:
    """pyarrow, imported when a result is made for pyarrow or pandas."""
    loaded = sys.modules.get("pyarrow")
    return loaded if loaded is not None else importlib.import_module("pyarrow")


def _pandas_result(result: Any, series: Any) -> Any:
    """A Series of the result with the index and name of the column (see the module's notes)."""
    pa = _pyarrow()
    pd = sys.modules["pandas"]
    values = pa.chunked_array(result)
    kind = values.type
    if isinstance(series.dtype, pd.ArrowDtype):
        array = pd.arrays.ArrowExtensionArray(values)
    elif pa.types.is_string(kind) or pa.types.is_large_string(kind):
        dtype = series.dtype if isinstance(series.dtype, pd.StringDtype) else _pandas_str_dtype(pd)
        array = dtype.__from_arrow__(values)
    elif pa.types.is_floating(kind):
        array = values.to_numpy()
    elif (pa.types.is_integer(kind) or pa.types.is_boolean(kind)) and values.null_count == 0:
        array = values.to_numpy()
    else:
        array = pd.arrays.ArrowExtensionArray(values)
    return pd.Series(array, index=series.index, name=series.name, copy=False)


def _pandas_str_dtype(pd: Any) -> Any:
    """pandas' default string dtype: ``str`` from pandas 3 on, and its preview in pandas 2."""
    try:
        return pd.StringDtype("pyarrow", na_value=math.nan)
    except TypeError:  # pandas 2.2 names it by its storage alone
        return pd.StringDtype("pyarrow_numpy")


def _pandas_stream(series: Any) -> Any:
    """The Arrow stream of a Series: its Arrow-backed array's own data (a call of microseconds,
    where the Series' export costs a hundred), its own export (pandas 3), or pyarrow's reading of it."""
    array = series.array
    if hasattr(type(array), "__arrow_array__") and _has_pyarrow():
        return _pyarrow().chunked_array(array.__arrow_array__()).__arrow_c_stream__()
    if hasattr(type(series), "__arrow_c_stream__"):
        return series.__arrow_c_stream__()
    pa = _pyarrow()
    return pa.chunked_array(pa.array(series)).__arrow_c_stream__()


def _run(name: str, column: Any, arguments: dict[str, Any], threads: object, errors: object) -> Any:
    # Argument errors come from the str function itself, before any row is read.
    if arguments:
        getattr(_scan, name)("", **arguments)
    thread_count = _thread_count(threads)
    raise_errors = _raises(errors)

    def over_arrow(source: object) -> Any:
        return getattr(_columns, name)(source, **arguments, threads=thread_count, errors=raise_errors)

    if isinstance(column, (str, bytes, bytearray, memoryview)):
        raise TypeError(
            f"a column of texts is expected, not one {type(column).__qualname__}: "
            f"_scan.{name} takes one text, and a list of one text is a column"
        )
    # pyarrow's own kinds first: they are the cheapest to tell, and a short column's call is
    # mostly this dispatch.
    if _is_instance(column, "pyarrow", "Array"):
        return sys.modules["pyarrow"].array(over_arrow(column.__arrow_c_array__()))
    if _is_instance(column, "pyarrow", "ChunkedArray"):
        return sys.modules["pyarrow"].chunked_array(over_arrow(column.__arrow_c_stream__()))
    if _is_instance(column, "pandas", "Series"):
        # pandas exports a Series to Arrow through pyarrow alone.
        if column.dtype == object or not _has_pyarrow():
            kind = _KINDS[name]
            np = sys.modules["numpy"]
            values = _numpy_values(np, _each_row(name, column, arguments, raise_errors), kind)
            pd = sys.modules["pandas"]
            return pd.Series(values, index=column.index, name=column.name, dtype=values.dtype, copy=False)
        return _pandas_result(over_arrow(_pandas_stream(column)), column)
    if _is_instance(column, "numpy", "ndarray"):
        if column.dtype.kind not in "UTO":
            raise TypeError(f"a numpy array of dtype {column.dtype} is not a column of texts (dtype U, T or object)")
        np = sys.modules["numpy"]
        results = _each_row(name, column.ravel().tolist(), arguments, raise_errors)
        return _numpy_values(np, results, _KINDS[name]).reshape(column.shape)
    if _is_instance(column, "polars", "Series"):
        polars = sys.modules["polars"]
        # polars names a Series from its field, which a result leaves unnamed.
        return polars.Series(over_arrow(column.__arrow_c_stream__())).alias(column.name)
    if hasattr(type(column), "__arrow_c_stream__"):
        return over_arrow(column.__arrow_c_stream__())
    if hasattr(type(column), "__arrow_c_array__"):
        return over_arrow(column.__arrow_c_array__())
    if isinstance(column, Sequence):
        return _each_row(name, column, arguments, raise_errors)
    raise TypeError(
        f"a column of texts is expected (an Arrow array or stream, a pandas Series, a numpy array or "
        f"a sequence of str), not {type(column).__qualname__}"
    )


def _documented(text: str) -> Callable[[_Function], _Function]:
    """Gives a function its docstring: its own text, then what every function shares."""

    def give(function: _Function) -> _Function:
        function.__doc__ = text + _SHARED
        return function

    return give


_SHARED = """
``threads``: None (the default) uses the cores the process may run on when the column is large
enough to gain from them, else one; an int n >= 1 uses at most n threads (1: the calling thread
only). The result is the same for every count. Sequences, numpy arrays and object-dtype Series
are read row by row on the calling thread.

``errors``: where the str function raises ValueError for a row's value (``emoji_status`` of a
text that is not one emoji, ``version`` of a text without emoji), "null" (the default) gives a
null result for that row and "raise" raises that ValueError, with the note "row N" (its 0-based
index in the whole column). A null row always gives a null result.

Argument errors (an unknown language, bad delimiters, a parameter of the wrong type) raise the str
function's own exception before any row is read; an Arrow column of another type raises TypeError
naming its Arrow format, malformed Arrow data or invalid UTF-8 raises ValueError naming the row.
Ctrl-C ends a long call with KeyboardInterrupt and no result. See the module's notes for the
kinds and types of the results.
"""


@_documented(
    """Each row with every emoji replaced by its name in ``language``, between the two
``delimiters``, as `_scan.demojize` gives it; a string column.
"""
)
def demojize(
    column: Any,
    *,
    language: str = "en",
    delimiters: tuple[str, str] = (":", ":"),
    threads: int | None = None,
    errors: Errors = "null",
) -> Any:
    return _run("demojize", column, {"language": language, "delimiters": delimiters}, threads, errors)


@_documented(
    """Each row with every name of ``language`` between the two ``delimiters`` replaced by its
emoji (followed by U+FE0E or U+FE0F for ``variant`` "text_type" or "emoji_type"), as
`_scan.emojize` gives it; a string column.
"""
)
def emojize(
    column: Any,
    *,
    language: str = "en",
    delimiters: tuple[str, str] = (":", ":"),
    variant: Literal["text_type", "emoji_type"] | None = None,
    threads: int | None = None,
    errors: Errors = "null",
) -> Any:
    arguments = {"language": language, "delimiters": delimiters, "variant": variant}
    return _run("emojize", column, arguments, threads, errors)


@_documented(
    """Each row with every emoji replaced by ``replace``, as `_scan.replace_emoji` gives it; a
string column. ``replace`` is a str (None, the default, deletes the emoji) or a callable that is
given each emoji as a str and returns its replacement: it is called on the calling thread with the
interpreter lock held, in row order and, within a row, in the order of the emoji, and an exception
it raises ends the call with that exception and no result.
"""
)
def replace_emoji(
    column: Any,
    replace: str | Callable[[str], str] | None = None,
    *,
    threads: int | None = None,
    errors: Errors = "null",
) -> Any:
    return _run("replace_emoji", column, {"replace": replace}, threads, errors)


@_documented(
    """For each row, its emoji in order with their positions, as `_scan.emoji_list` gives them:
a list of struct column (Arrow) of ``emoji``, ``match_start`` and ``match_end``, the positions
being str indices (code points) into the row, or, from the row loop, lists of dicts.
"""
)
def emoji_list(column: Any, *, threads: int | None = None, errors: Errors = "null") -> Any:
    return _run("emoji_list", column, {}, threads, errors)


@_documented(
    """For each row, each different emoji once, in the order of its first appearance, as
`_scan.distinct_emoji_list` gives them; a list of string column.
"""
)
def distinct_emoji_list(column: Any, *, threads: int | None = None, errors: Errors = "null") -> Any:
    return _run("distinct_emoji_list", column, {}, threads, errors)


@_documented(
    """For each row, the number of its emoji (with ``unique=True``, of its different emoji), as
`_scan.emoji_count` gives it; an int64 column.
"""
)
def emoji_count(column: Any, *, unique: bool = False, threads: int | None = None, errors: Errors = "null") -> Any:
    return _run("emoji_count", column, {"unique": unique}, threads, errors)


@_documented(
    """For each row, whether it is exactly one emoji, as `_scan.is_emoji` says; a bool column.
"""
)
def is_emoji(column: Any, *, threads: int | None = None, errors: Errors = "null") -> Any:
    return _run("is_emoji", column, {}, threads, errors)


@_documented(
    """For each row, whether it holds nothing but emoji (and the selectors and joiners between
them), as `_scan.purely_emoji` says; a bool column. The empty row is pure.
"""
)
def purely_emoji(column: Any, *, threads: int | None = None, errors: Errors = "null") -> Any:
    return _run("purely_emoji", column, {}, threads, errors)


@_documented(
    """For each row, the emoji version that introduced the row's emoji, the emoji named
":name:" by it, or its first emoji, as `_scan.version` gives it; a float64 column. A row without
emoji is an error of its value (``errors``).
"""
)
def version(column: Any, *, threads: int | None = None, errors: Errors = "null") -> Any:
    return _run("version", column, {}, threads, errors)


@_documented(
    """For each row, the emoji that the name (with its delimiters, e.g. ":thumbs_up:") stands
for in ``language``, or null, as `_scan.get_emoji_by_name` gives it; a string column.
"""
)
def get_emoji_by_name(column: Any, *, language: str = "en", threads: int | None = None, errors: Errors = "null") -> Any:
    return _run("get_emoji_by_name", column, {"language": language}, threads, errors)


@_documented(
    """For each row that is exactly one emoji, its status: "component", "fully_qualified",
"minimally_qualified" or "unqualified", as `_scan.emoji_status` gives it; a string column. A row
that is not one emoji is an error of its value (``errors``).
"""
)
def emoji_status(column: Any, *, threads: int | None = None, errors: Errors = "null") -> Any:
    return _run("emoji_status", column, {}, threads, errors)

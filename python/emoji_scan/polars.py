"""The ``.emoji`` namespace of polars expressions and Series, registered by importing this module.

    >>> import polars as pl
    >>> import emoji_scan.polars
    >>> frame = pl.DataFrame({"text": ["Great job 👍🏽!", None]})
    >>> frame.select(pl.col("text").emoji.count())["text"].to_list()
    [1, None]

``pl.col("text").emoji.count()`` and the rest are expressions: they run in eager frames, in lazy
frames and in the streaming engine (``collect(engine="streaming")``), in ``select``,
``with_columns``, ``filter`` and group contexts alike. Each is the column function of
`emoji_scan.columns` that it names, run by ``map_batches`` on each batch of rows, with its result
dtype declared (so a lazy frame knows its schema before it runs) and declared elementwise: each row's
result depends on that row alone, so polars may split the column into batches as it likes (the
streaming engine does) and the result is the same. ``series.emoji.count()`` and the rest do the
same on a Series, at once.

A null row gives a null result. The column holds text: ``pl.String``, ``pl.Categorical`` or
``pl.Enum`` (a column of ``pl.Null`` is taken as one of strings, all null); any other dtype raises
TypeError naming its Arrow format. The arguments are checked when the expression is made, with the
errors of `emoji_scan.columns`. ``threads`` is that of the column functions (None: as many as pay
for each batch, 1: the calling thread only); ``errors`` ("null" or "raise") decides what a row
that ``status`` or ``version`` refuses gives; with "raise", polars raises that ValueError (polars
1 as a ComputeError).

Result dtypes: ``count`` Int64; ``is_emoji`` and ``purely`` Boolean; ``version`` Float64;
``demojize``, ``emojize``, ``replace`` and ``status`` String; ``distinct`` List(String); ``list``
List(Struct) of ``emoji`` (String), ``match_start`` and ``match_end`` (Int64, str indices into the
row).

mypy does not see namespaces that are registered at run time: where a script is type-checked, the
classes give the same methods with their types, ``EmojiExpr(pl.col("text")).count()`` being
``pl.col("text").emoji.count()`` and ``EmojiSeries(series).count()`` ``series.emoji.count()``.
"""

import functools
from typing import Any

import polars as pl

from . import columns
from ._namespace import EmojiMethods

__all__ = ["EmojiExpr", "EmojiSeries", "RESULT_DTYPES"]

# The polars dtype of each column function's result, which the expressions declare.
RESULT_DTYPES: dict[str, Any] = {
    "demojize": pl.String,
    "emojize": pl.String,
    "replace_emoji": pl.String,
    "emoji_list": pl.List(pl.Struct({"emoji": pl.String, "match_start": pl.Int64, "match_end": pl.Int64})),
    "distinct_emoji_list": pl.List(pl.String),
    "emoji_count": pl.Int64,
    "is_emoji": pl.Boolean,
    "purely_emoji": pl.Boolean,
    "version": pl.Float64,
    "emoji_status": pl.String,
}


def _apply(name: str, arguments: dict[str, Any], series: pl.Series) -> pl.Series:
    """One column function over one Series (a module-level function, so that an expression
    pickles by reference)."""
    if series.dtype == pl.Null:
        series = series.cast(pl.String)
    result: pl.Series = getattr(columns, name)(series, **arguments)
    return result


def _checked(name: str, arguments: dict[str, Any]) -> dict[str, Any]:
    """The arguments, checked as the column function checks them, before any batch runs."""
    getattr(columns, name)([], **arguments)
    return arguments


@pl.api.register_expr_namespace("emoji")
class EmojiExpr(EmojiMethods[pl.Expr]):
    """``pl.col(...).emoji``: expressions of the emoji of each row, each a column function of
    `emoji_scan.columns` run on every batch of rows (elementwise, of a declared dtype)."""

    def __init__(self, expr: pl.Expr) -> None:
        self._expr = expr

    def _run(self, name: str, **arguments: Any) -> pl.Expr:
        function = functools.partial(_apply, name, _checked(name, arguments))
        return self._expr.map_batches(function, return_dtype=RESULT_DTYPES[name], is_elementwise=True)


@pl.api.register_series_namespace("emoji")
class EmojiSeries(EmojiMethods[pl.Series]):
    """``series.emoji``: the emoji of each row of a Series, each method a column function of
    `emoji_scan.columns`, giving a Series of the same name."""

    def __init__(self, series: pl.Series) -> None:
        self._series = series

    def _run(self, name: str, **arguments: Any) -> pl.Series:
        return _apply(name, arguments, self._series)

"""The ``.emoji`` namespaces of polars: each expression is its column function over the column, in
eager frames, lazy frames (whose schema is known before they run) and the streaming engine, and
each Series method is that column function too."""

import pytest
from column_support import library, sample_rows
from support import TYPICAL_CALLS

from emoji_scan import columns

pl = library("polars")
from emoji_scan.polars import RESULT_DTYPES, EmojiExpr, EmojiSeries  # noqa: E402

# The namespace's name for each column function.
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


def result_name(call):
    return call.label.replace(" ", "_")


def expressions(column="text", suffix=""):
    return [
        getattr(pl.col(column).emoji, METHODS[call.name])(*call.args, **call.kwargs).alias(result_name(call) + suffix)
        for call in CALLS
    ]


def expected_frame(texts):
    """Each call's column function over the whole Series at once."""
    return pl.DataFrame(
        [getattr(columns, call.name)(texts, *call.args, **call.kwargs).alias(result_name(call)) for call in CALLS]
    )


@pytest.fixture(scope="module")
def frame():
    return pl.DataFrame({"text": list(sample_rows())})


def test_each_expression_is_its_column_function_eagerly(frame):
    result = frame.select(expressions())
    assert result.equals(expected_frame(frame["text"]), null_equal=True)
    assert result.schema == {result_name(call): RESULT_DTYPES[call.name] for call in CALLS}


def test_a_lazy_frame_knows_its_schema_before_it_runs(frame, monkeypatch):
    lazy = frame.lazy().with_columns(expressions())
    for name in METHODS:
        monkeypatch.setattr(columns, name, lambda *arguments, **options: pytest.fail("a column function ran"))
    assert lazy.collect_schema() == {
        "text": pl.String,
        **{result_name(call): RESULT_DTYPES[call.name] for call in CALLS},
    }
    monkeypatch.undo()
    # The declared dtypes are those the functions give (polars refuses a batch of another).
    assert lazy.collect().drop("text").equals(expected_frame(frame["text"]), null_equal=True)


@pytest.mark.parametrize("dtype", [pl.String, pl.Categorical], ids=["String", "Categorical"])
def test_the_streaming_engine_runs_them_batch_by_batch(dtype):
    # Enough rows that the engine splits the column into batches even on one
    # core, where a batch is 100,000 rows or up to half again as many.
    texts = pl.Series("text", list(sample_rows()) * 100, dtype=dtype)
    calls = []

    def counted(series):
        calls.append(len(series))
        return columns.emoji_count(series)

    streamed = (
        pl.LazyFrame({"text": texts})
        .with_columns(expressions())
        .with_columns(batch=pl.col("text").map_batches(counted, return_dtype=pl.Int64, is_elementwise=True))
        .collect(engine="streaming")
    )
    assert len(calls) > 1, "the streaming engine gave the column in one batch"
    assert streamed.drop("text", "batch").equals(expected_frame(texts), null_equal=True)


def test_each_series_method_is_its_column_function(frame):
    texts = frame["text"]
    for call in CALLS:
        result = getattr(texts.emoji, METHODS[call.name])(*call.args, **call.kwargs)
        assert result.name == "text"
        assert result.equals(getattr(columns, call.name)(texts, *call.args, **call.kwargs), null_equal=True)
        assert result.dtype == RESULT_DTYPES[call.name]


def test_null_rows_and_a_column_of_nulls_give_nulls():
    frame = pl.DataFrame({"text": ["\U0001f44d", None], "nothing": [None, None]})
    assert frame["nothing"].dtype == pl.Null
    result = frame.select(expressions("text") + expressions("nothing", suffix="_n"))
    assert all(value is None for value in result.row(1))
    assert all(value is None for name, value in zip(result.columns, result.row(0)) if name.endswith("_n"))
    assert frame["nothing"].emoji.count().to_list() == [None, None]


def test_the_expressions_run_in_filters_and_groups():
    frame = pl.DataFrame({"user": ["a", "b", "a", "b"], "text": ["\U0001f44d\U0001f44d", "no", None, "\u2764\ufe0f"]})
    assert frame.filter(pl.col("text").emoji.count() > 0)["text"].to_list() == ["\U0001f44d\U0001f44d", "\u2764\ufe0f"]
    counts = (
        frame.lazy().group_by("user").agg(pl.col("text").emoji.count().sum()).sort("user").collect(engine="streaming")
    )
    assert counts.rows() == [("a", 2), ("b", 1)]


@pytest.mark.parametrize(
    "method, arguments, error",
    [
        ("demojize", {"language": "xx"}, ValueError),
        ("emojize", {"delimiters": (":",)}, ValueError),
        ("count", {"unique": 1}, TypeError),
        ("count", {"threads": 0}, ValueError),
        ("version", {"errors": "ignore"}, ValueError),
    ],
)
def test_argument_errors_are_raised_when_the_expression_is_made(method, arguments, error):
    with pytest.raises(error):
        getattr(pl.col("text").emoji, method)(**arguments)


def test_errors_raise_and_other_dtypes_reach_the_caller():
    frame = pl.DataFrame({"text": ["\U0001f44d", "no emoji"], "number": [1, 2]})
    assert frame.select(pl.col("text").emoji.version())["text"].to_list() == [0.6, None]
    # polars 1 gives it as a ComputeError.
    with pytest.raises((ValueError, pl.exceptions.ComputeError), match="No emoji found"):
        frame.select(pl.col("text").emoji.version(errors="raise"))
    with pytest.raises(TypeError, match="Arrow format"):
        frame.select(pl.col("number").emoji.count())


def test_the_classes_are_the_registered_namespaces():
    assert isinstance(pl.col("text").emoji, EmojiExpr)
    assert isinstance(pl.Series(["x"]).emoji, EmojiSeries)
    texts = pl.Series("text", ["a \U0001f44d"])
    assert pl.select(EmojiExpr(pl.lit(texts)).demojize()).item() == "a :thumbs_up:"
    assert EmojiSeries(texts).demojize().to_list() == ["a :thumbs_up:"]

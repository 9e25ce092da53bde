"""The column functions over Arrow data: every function against the str function row by row, in
every string layout and shape of column, and their nulls, errors, callables, bad input and Ctrl-C."""

import array
import re
import select
import signal
import struct
import subprocess
import sys
import textwrap
import time
from functools import lru_cache

import pytest
from column_support import BAD_ARGUMENTS, expect_row_note, library, outcome, raised_by, sample_rows
from support import TYPICAL_CALLS

import _scan

pa = library("pyarrow")
from emoji_scan import _columns, columns  # noqa: E402

CALLS = {call.label: call for call in TYPICAL_CALLS}

# Each layout: the Arrow type of its values, and whether the rows are dictionary-encoded.
LAYOUTS = {
    "string": (pa.string(), False),
    "large_string": (pa.large_string(), False),
    "string_view": (pa.string_view(), False),
    "dictionary of string": (pa.string(), True),
    "dictionary of string_view": (pa.string_view(), True),
}
# Chunk sizes of the chunked shape, in turn; the rest of the rows is the last chunk.
CHUNK_SIZES = [0, 1, 700, 0, 37, 250]


def arrow_array(rows, layout):
    value_type, encoded = LAYOUTS[layout]
    if not encoded:
        return pa.array(rows, type=value_type)
    values = list(dict.fromkeys(row for row in rows if row is not None))
    index = {value: position for position, value in enumerate(values)}
    indices = pa.array([None if row is None else index[row] for row in rows], type=pa.int32())
    return pa.DictionaryArray.from_arrays(indices, pa.array(values, type=value_type))


def sliced(rows, layout):
    """The rows as a slice of a longer array: its offset and its buffers' starts differ."""
    padding = ["before", None, "\U0001f44d"]
    return arrow_array(padding + list(rows) + ["after"], layout).slice(len(padding), len(rows))


@lru_cache(maxsize=None)
def column_of(layout, shape):
    rows = sample_rows()
    if shape == "array":
        return arrow_array(rows, layout)
    if shape == "slice":
        return sliced(rows, layout)
    chunks, start = [], 0
    for size in CHUNK_SIZES:
        chunks.append(sliced(rows[start : start + size], layout))
        start += size
    chunks.append(sliced(rows[start:], layout))
    return pa.chunked_array(chunks, type=chunks[0].type)


@lru_cache(maxsize=None)
def expected(label):
    return [outcome(CALLS[label], row) for row in sample_rows()]


def result_type(name, value_type):
    """The Arrow type of a function's result over rows of value_type."""
    narrow = value_type == pa.string()
    string = pa.string() if narrow else pa.large_string()
    listed = pa.list_ if narrow else pa.large_list
    match = pa.struct([("emoji", string), ("match_start", pa.int64()), ("match_end", pa.int64())])
    return {
        "emoji_count": pa.int64(),
        "is_emoji": pa.bool_(),
        "purely_emoji": pa.bool_(),
        "version": pa.float64(),
        "distinct_emoji_list": listed(string),
        "emoji_list": listed(match),
    }.get(name, string)


def differences(got, want, rows):
    return [(index, rows[index], g, w) for index, (g, w) in enumerate(zip(got, want)) if g != w][:3]


def call_columns(call, column, **options):
    return getattr(columns, call.name)(column, *call.args, **call.kwargs, **options)


@pytest.mark.parametrize("threads", [1, 2, 8])
@pytest.mark.parametrize("shape", ["array", "slice", "chunks"])
@pytest.mark.parametrize("layout", list(LAYOUTS))
@pytest.mark.parametrize("label", list(CALLS))
def test_every_row_as_the_str_function_gives_it(label, layout, shape, threads):
    call = CALLS[label]
    column = column_of(layout, shape)
    result = call_columns(call, column, threads=threads)
    if shape == "chunks":
        assert isinstance(result, pa.ChunkedArray)
        assert [len(chunk) for chunk in result.chunks] == [len(chunk) for chunk in column.chunks]
    else:
        assert isinstance(result, pa.Array)
    assert result.type == result_type(call.name, LAYOUTS[layout][0])
    got = result.to_pylist()
    assert len(got) == len(sample_rows())
    assert not differences(got, expected(label), sample_rows())


@pytest.mark.parametrize("label", ["demojize ja", "emoji_list", "emoji_count unique", "version", "emoji_status"])
def test_a_large_column_is_the_same_on_every_thread_count(label):
    call = CALLS[label]
    rows = sample_rows() * 40
    column = pa.chunked_array(
        [arrow_array(rows[: len(rows) // 2], "string"), arrow_array(rows[len(rows) // 2 :], "string")]
    )
    results = {threads: call_columns(call, column, threads=threads) for threads in (1, 2, 8, None)}
    assert results[1].to_pylist() == expected(label) * 40
    for threads, result in results.items():
        assert result.equals(results[1]), f"threads={threads}"


# Functions whose str form rejects some row values, a column with such a row, and that row's index
# over the whole column (the chunks in turn).
REJECTED = [
    ("version", [["\U0001f44d", None], [], ["", "\u263a"]], 2),
    ("version", [["abc"]], 0),
    ("emoji_status", [["\U0001f44d"], ["\U0001f44d", "\U0001f44d\U0001f44d"]], 2),
    ("emoji_status", [[None, "a"]], 1),
]


@pytest.mark.parametrize("name, chunks, row", REJECTED)
def test_a_rejected_row_is_null_or_raises_naming_it(name, chunks, row):
    column = pa.chunked_array([pa.array(chunk, pa.string()) for chunk in chunks], type=pa.string())
    rows = [value for chunk in chunks for value in chunk]
    function = getattr(columns, name)
    nulled = function(column)
    assert nulled.to_pylist() == [outcome(CALLS[name], value) for value in rows]
    assert nulled.to_pylist()[row] is None
    with pytest.raises(ValueError) as raised:
        function(column, errors="raise")
    with pytest.raises(ValueError) as direct:
        getattr(_scan, name)(rows[row])
    assert str(raised.value) == str(direct.value)
    expect_row_note(raised.value, row)


def test_errors_raise_changes_nothing_without_a_rejected_row():
    column = pa.array(["\U0001f44d", None, "\u263a\ufe0f"])
    assert columns.version(column, errors="raise").to_pylist() == [0.6, None, 0.6]
    assert columns.emoji_status(column, errors="raise").to_pylist() == ["fully_qualified", None, "fully_qualified"]


class StreamExporter:
    """An Arrow column of another library, exporting a stream; it counts how often it was read."""

    def __init__(self, data):
        self.data, self.reads = data, 0

    def __arrow_c_stream__(self, requested_schema=None):
        self.reads += 1
        return self.data.__arrow_c_stream__(requested_schema)


class ArrayExporter:
    """An Arrow column of another library, exporting one array; it counts how often it was read."""

    def __init__(self, data):
        self.data, self.reads = data, 0

    def __arrow_c_array__(self, requested_schema=None):
        self.reads += 1
        return self.data.__arrow_c_array__(requested_schema)


@pytest.mark.parametrize("exporter", [StreamExporter, ArrayExporter])
@pytest.mark.parametrize("name, arguments", BAD_ARGUMENTS)
def test_argument_errors_are_the_str_functions_before_any_row_is_read(name, arguments, exporter):
    column = exporter(pa.array(["\U0001f44d"]))
    want = raised_by(getattr(_scan, name), "", **arguments)
    assert raised_by(getattr(columns, name), column, **arguments) == want
    assert column.reads == 0


# Options of the column functions themselves, that they reject before reading a row.
BAD_OPTIONS = [
    ({"threads": 0}, ValueError, "threads must be None or at least 1, not 0"),
    ({"threads": -2}, ValueError, "threads must be None or at least 1, not -2"),
    ({"threads": 1.0}, TypeError, "threads must be None or an int, not float"),
    ({"threads": True}, TypeError, "threads must be None or an int, not bool"),
    ({"threads": "2"}, TypeError, "threads must be None or an int, not str"),
    ({"errors": "ignore"}, ValueError, "errors must be 'null' or 'raise', not 'ignore'"),
    ({"errors": True}, ValueError, "errors must be 'null' or 'raise', not True"),
    ({"errors": None}, ValueError, "errors must be 'null' or 'raise', not None"),
]


@pytest.mark.parametrize("options, kind, message", BAD_OPTIONS)
def test_bad_threads_and_errors_raise_before_any_row_is_read(options, kind, message):
    column = StreamExporter(pa.array(["\U0001f44d"]))
    for name in ("emoji_count", "version"):
        assert raised_by(getattr(columns, name), column, **options) == (kind, message, None)
    assert column.reads == 0


def test_threads_accepts_any_integer():
    numpy = library("numpy")
    column = pa.array(["\U0001f44d\U0001f44d"])
    assert columns.emoji_count(column, threads=numpy.int64(3)).to_pylist() == [2]


def test_another_arrow_object_gives_a_column_that_exports_its_result():
    chunks = pa.chunked_array([["\U0001f44d a"], [], [None, "\u263a\ufe0f\u263a\ufe0f"]])
    result = columns.emoji_count(StreamExporter(chunks))
    assert isinstance(result, _columns.ChunkedColumn)
    assert (len(result), result.num_chunks) == (3, 3)
    for _ in range(2):  # each export is a new stream
        assert pa.chunked_array(result).to_pylist() == [1, None, 2]
    # Several chunks are no one array: a reader that asks for one first takes the stream.
    assert not hasattr(result, "__arrow_c_array__")
    polars = library("polars")
    assert polars.Series(result).to_list() == [1, None, 2]
    single = columns.demojize(ArrayExporter(pa.array(["\U0001f44d", None])))
    assert isinstance(single, _columns.Column) and single.num_chunks == 1
    assert pa.array(single).to_pylist() == [":thumbs_up:", None]


def test_a_consumed_capsule_is_rejected():
    stream = pa.chunked_array([["a"]]).__arrow_c_stream__()
    assert len(_columns.emoji_count(stream)) == 1
    with pytest.raises(ValueError):
        _columns.emoji_count(stream)
    pair = pa.array(["a"]).__arrow_c_array__()
    assert len(_columns.emoji_count(pair)) == 1
    with pytest.raises(ValueError):
        _columns.emoji_count(pair)


class Recorder:
    """A replacement that records each emoji it is given and numbers its replacements."""

    def __init__(self, stop_at=None):
        self.seen = []
        self.stop_at = stop_at
        self.error = None

    def __call__(self, emoji):
        self.seen.append(emoji)
        if len(self.seen) == self.stop_at:
            self.error = RuntimeError(f"stopped at {emoji}")
            raise self.error
        return f"<{len(self.seen)}>"


@pytest.mark.parametrize("threads", [1, 8, None])
def test_a_callable_is_called_in_row_and_match_order(threads):
    rows = sample_rows() * 3
    column = column_of("string", "chunks")
    column = pa.chunked_array(list(column.chunks) * 3, type=column.type)
    recorder = Recorder()
    result = columns.replace_emoji(column, recorder, threads=threads)
    in_order = [match["emoji"] for row in rows if row is not None for match in _scan.emoji_list(row)]
    assert recorder.seen == in_order
    replay = Recorder()
    assert result.to_pylist() == [None if row is None else _scan.replace_emoji(row, replay) for row in rows]


@pytest.mark.parametrize("stop_at", [1, 2, 500])
def test_an_exception_of_the_callable_ends_the_call(stop_at):
    recorder = Recorder(stop_at)
    with pytest.raises(RuntimeError) as raised:
        columns.replace_emoji(column_of("large_string", "chunks"), recorder, threads=8)
    assert raised.value is recorder.error
    assert len(recorder.seen) == stop_at


# Columns of other types, and the Arrow format that the TypeError names.
OTHER_TYPES = [
    (pa.array([1, 2]), "l"),
    (pa.array([1.5]), "g"),
    (pa.array([True]), "b"),
    (pa.array([b"x"]), "z"),
    (pa.array([b"x"], pa.large_binary()), "Z"),
    (pa.array([b"x"], pa.binary_view()), "vz"),
    (pa.array([["a"]]), "+l"),
]


@pytest.mark.parametrize("column, format", OTHER_TYPES, ids=[f for _, f in OTHER_TYPES])
def test_a_column_of_another_type_is_a_type_error_naming_its_format(column, format):
    for data in (column, pa.chunked_array([column])):
        with pytest.raises(TypeError, match=re.escape(f"Arrow format '{format}'")):
            columns.emoji_count(data)


def offsets_bytes(offsets, value_type):
    return array.array("i" if value_type == pa.string() else "q", offsets).tobytes()


def malformed(value_type, offsets, data):
    """A string array of these offsets and data. pyarrow checks offsets as it makes an array, so
    it is made of good ones, in memory that is then overwritten with these."""
    memory = bytearray(offsets_bytes(range(len(offsets)), value_type))
    made = pa.Array.from_buffers(value_type, len(offsets) - 1, [None, pa.py_buffer(memory), pa.py_buffer(data)])
    memory[:] = offsets_bytes(offsets, value_type)
    return made


# (offsets, data, the row at fault): malformed offsets and invalid UTF-8. (The C data interface
# gives no size of the data buffer, so offsets past its end cannot be seen.)
BAD_ROWS = [
    ([0, 3, 1, 4], b"abcd", 1),
    ([0, 2, 1], b"abcd", 1),
    ([-2, 1, 2], b"abcd", 0),
    ([0, 1, -1], b"abcd", 1),
    ([0, 1, 2, 3], b"ok\xff", 2),
    ([0, 1, 4], b"a\xf0\x9f\x91", 1),
    ([0, 3], b"\xed\xa0\x80", 0),
    ([0, 1, 3], b"a\xc0\xaf", 1),
]


@pytest.mark.parametrize("name", ["emoji_count", "demojize", "emoji_list"])
@pytest.mark.parametrize("value_type", [pa.string(), pa.large_string()], ids=str)
@pytest.mark.parametrize("offsets, data, row", BAD_ROWS)
def test_malformed_offsets_and_invalid_utf8_name_the_row(offsets, data, row, value_type, name):
    bad = malformed(value_type, offsets, data)
    function = getattr(columns, name)
    with pytest.raises(ValueError, match=rf"\brow {row}\b"):
        function(bad)
    behind = pa.chunked_array([pa.array(["a", "b", "c"], value_type), bad], type=value_type)
    with pytest.raises(ValueError, match=rf"\brow {row + 3}\b"):
        function(behind)


# One sequence of every class of fault, and where a row holds it: the part before its first
# emoji is only validated, the part from there to its last character beyond ASCII is decoded,
# and a row without an emoji is validated whole.
UTF8_FAULTS = {
    "stray continuation": b"\x80",
    "overlong two bytes": b"\xc1\xbf",
    "overlong three bytes": b"\xe0\x9f\xbf",
    "overlong four bytes": b"\xf0\x8f\xbf\xbf",
    "surrogate": b"\xed\xa0\x80",
    "beyond U+10FFFF": b"\xf4\x90\x80\x80",
    "no lead byte": b"\xff",
    "cut three bytes": b"\xe2\x83",
    "cut four bytes": b"\xf0\x9f\x98",
    "third byte not a continuation": b"\xe2\x83\x41",
    "fourth byte not a continuation": b"\xf0\x9f\x98\x41",
}
FAULT_PLACES = {
    "before the first emoji": lambda fault: "caf\u00e9 ".encode() + fault + " ok \U0001f600 ok".encode(),
    "between emoji": lambda fault: "ok \U0001f600 ".encode() + fault + " \u2764\ufe0f ok".encode(),
    "after the last emoji": lambda fault: "\U0001f600 \u00e9".encode() + fault + b" ok",
    "without emoji": lambda fault: "\u043f\u0440\u0438 \u201c".encode() + fault + b" ok",
    "alone": lambda fault: fault,
}


@pytest.mark.parametrize("name", ["emoji_count", "demojize", "is_emoji"])
@pytest.mark.parametrize("place", FAULT_PLACES)
@pytest.mark.parametrize("fault", UTF8_FAULTS)
def test_every_utf8_fault_names_its_row(fault, place, name):
    good = ["plain", "caf\u00e9 \U0001f44d\U0001f3fd", "\u4f60\u597d \u2764\ufe0f"]
    rows = [text.encode() for text in good] + [FAULT_PLACES[place](UTF8_FAULTS[fault])] + [b"after"]
    offsets = [0]
    for row in rows:
        offsets.append(offsets[-1] + len(row))
    bad = pa.Array.from_buffers(
        pa.string(), len(rows), [None, pa.py_buffer(array.array("i", offsets).tobytes()), pa.py_buffer(b"".join(rows))]
    )
    with pytest.raises(ValueError, match=r"\brow 3\b"):
        getattr(columns, name)(bad)
    assert getattr(columns, name)(bad.slice(0, 3)).to_pylist() == [getattr(_scan, name)(text) for text in good]


def inline_view(data):
    return struct.pack("=i12s", len(data), data)


def buffer_view(length, prefix, buffer_index, offset):
    return struct.pack("=i4sii", length, prefix, buffer_index, offset)


# (views, data buffers, the row at fault): views outside their buffers, and invalid UTF-8.
BAD_VIEWS = [
    ([inline_view(b"ok"), buffer_view(16, b"abcd", 0, 10)], [b"abcdefghijklmnopqrst"], 1),
    ([inline_view(b"ok"), buffer_view(13, b"abcd", 1, 0)], [b"abcdefghijklmnopqrst"], 1),
    ([buffer_view(-1, b"abcd", 0, 0)], [b"abcdefghijklmnopqrst"], 0),
    ([buffer_view(14, b"abcd", 0, -1)], [b"abcdefghijklmnopqrst"], 0),
    ([inline_view(b"ok"), inline_view(b"ok"), inline_view(b"a\xff")], [], 2),
    ([buffer_view(13, b"abcd", 0, 0)], [b"abcdefghijkl\xe2"], 0),
]


@pytest.mark.parametrize("views, buffers, row", BAD_VIEWS)
def test_views_outside_their_buffers_and_invalid_utf8_name_the_row(views, buffers, row):
    data = [pa.py_buffer(buffer) for buffer in buffers]
    bad = pa.Array.from_buffers(pa.string_view(), len(views), [None, pa.py_buffer(b"".join(views)), *data])
    for name in ("emoji_count", "replace_emoji"):
        with pytest.raises(ValueError, match=rf"\brow {row}\b"):
            getattr(columns, name)(bad)


# A column far longer than any test waits for (tens of GB), in little memory: one chunk repeated,
# or one chunk of views that all point at the same text.
INTERRUPTED = textwrap.dedent(
    """
    import struct, sys, time
    import pyarrow as pa
    from emoji_scan import columns

    text = ("hey \U0001f44d\U0001f3fd see you at the \U0001f3df\ufe0f :party_popper: ok " * 800).encode()
    if "{shape}" == "chunks":
        column = pa.chunked_array([pa.array([text.decode()] * 32)] * 60000)
    else:
        view = struct.pack("=i4sii", len(text), text[:4], 0, 0)
        rows = 2_000_000
        column = pa.Array.from_buffers(pa.string_view(), rows, [None, pa.py_buffer(view * rows), pa.py_buffer(text)])
    print("started", flush=True)
    started = time.monotonic()
    try:
        columns.{name}(column, threads={threads})
    except KeyboardInterrupt:
        print("interrupted", time.monotonic(), flush=True)
    else:
        print("finished", time.monotonic() - started, flush=True)
    """
)
# How long the test waits for the interrupted call to end, beyond which it fails.
PATIENCE = 2.0


# Functions whose results are small, so that the memory stays small however far a call gets.
@pytest.mark.parametrize(
    "name, threads, shape",
    [
        ("emoji_count", 1, "chunks"),
        ("emoji_count", 1, "views"),
        ("distinct_emoji_list", None, "chunks"),
        ("distinct_emoji_list", None, "views"),
    ],
)
def test_ctrl_c_ends_a_long_call_at_once(name, threads, shape, record_property):
    child = subprocess.Popen(
        [sys.executable, "-c", INTERRUPTED.format(name=name, threads=threads, shape=shape)],
        stdout=subprocess.PIPE,
        text=True,
    )
    try:
        assert child.stdout.readline().split() == ["started"]
        time.sleep(0.3)
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        ready, _, _ = select.select([child.stdout], [], [], PATIENCE)
        assert ready, f"no KeyboardInterrupt within {PATIENCE} s of SIGINT"
        report = child.stdout.readline().split()
        assert child.wait(timeout=60) == 0
    finally:
        child.kill()
        child.wait()
    assert report[0] == "interrupted", f"the call ended before the signal, in {report[1]} s: make the column longer"
    # time.monotonic is the machine's monotonic clock, the same in both processes.
    delay = float(report[1]) - sent
    record_property("interrupt_delay_ms", round(delay * 1000, 1))
    print(f"{name}, threads={threads}, {shape}: KeyboardInterrupt {delay * 1000:.1f} ms after SIGINT")
    assert delay < 1.0

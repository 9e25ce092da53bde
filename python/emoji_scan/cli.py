"""emoji-scan: count, list, name and replace the emoji of text files, JSON Lines, CSV and Parquet.

The work runs through the column functions, a block of records at a time, on --jobs threads; the
output keeps the input's order. Exit status: 0, 2 for an input or record that could not be read
(named on stderr), 130 on Ctrl-C (the output is complete up to its last whole record).
"""

import argparse
import csv
import io
import json
import os
import queue
import signal
import sys
import threading
from bisect import bisect_right
from collections import Counter
from collections.abc import Callable, Iterator
from concurrent.futures import ThreadPoolExecutor
from typing import Any, BinaryIO

import _scan

from . import _columns, _inputs
from ._inputs import InputError

COMMANDS = ("count", "list", "distinct", "top", "demojize", "emojize", "replace")
REWRITES = ("demojize", "emojize", "replace")


# --- Results of the column functions, read from their Arrow buffers -------------------------------


def _offsets(buffer: Any, slots: int) -> memoryview:
    view = memoryview(buffer)
    return view.cast("q" if len(view) >= 8 * (slots + 1) and slots >= 0 else "i")


class Strings:
    """A string result: each row's str, or its UTF-8."""

    def __init__(self, described: tuple) -> None:
        length, offset, _, buffers, _ = described
        self.length, self.offset = length, offset
        self.ends = _offsets(buffers[1], offset + length)
        self.data = memoryview(buffers[2]) if buffers[2] is not None else memoryview(b"")

    def utf8(self, row: int) -> memoryview:
        at = self.offset + row
        return self.data[self.ends[at] : self.ends[at + 1]]

    def text(self, row: int) -> str:
        return str(self.utf8(row), "utf-8")

    def whole(self) -> memoryview:
        """Every row's UTF-8, one after another."""
        return self.data[self.ends[self.offset] : self.ends[self.offset + self.length]]


def result(column: Any) -> tuple:
    return _columns.arrow_buffers(column.__arrow_c_array__())  # type: ignore[no-any-return]


def total(column: Any) -> int:
    length, offset, null_count, buffers, _ = result(column)
    values = memoryview(buffers[1]).cast("q")[offset : offset + length]
    if not null_count:
        return sum(values)
    valid = memoryview(buffers[0])
    return sum(v for i, v in enumerate(values) if valid[(offset + i) >> 3] >> ((offset + i) & 7) & 1)


class Items:
    """A list result (emoji_list, distinct_emoji_list): its items' strings and the row of each."""

    def __init__(self, column: Any) -> None:
        length, offset, _, buffers, children = result(column)
        self.row_ends = _offsets(buffers[1], offset + length)
        self.offset = offset
        child = children[0]
        if child[4]:  # a struct: emoji, match_start, match_end
            self.strings = Strings(child[4][0])
            self.starts = memoryview(child[4][1][3][1]).cast("q")
            self.ends = memoryview(child[4][2][3][1]).cast("q")
        else:
            self.strings = Strings(child)
        self.first = self.row_ends[offset]
        self.count = self.row_ends[offset + length] - self.first

    def emoji(self) -> Iterator[bytes]:
        strings = self.strings
        for k in range(self.first, self.first + self.count):
            yield bytes(strings.utf8(k))

    def row_of(self, item: int, low: int = 0) -> int:
        return bisect_right(self.row_ends, item, lo=low) - 1 - self.offset


# --- Batches of records ----------------------------------------------------------------------------


class TextBatch:
    """A block of whole lines of plain text, the first being line `first`."""

    def __init__(self, name: str, block: bytes | bytearray, first: int) -> None:
        self.name, self.block, self.first = name, block, first
        self.result: Any = None  # of the column function
        self.lines = block.count(b"\n") + (0 if block.endswith(b"\n") or not block else 1)
        # Runs of the block: (bytes, worked on); a skipped invalid line is passed through as it is.
        self.segments: list[tuple[bytes | bytearray, bool]] = [(block, True)]

    def repair(self, errors: str) -> bool:
        """After a column function refused the block: finds its invalid lines and deals with them;
        False when every line is valid UTF-8 (the refusal was something else)."""
        lines = _inputs.lines_of(self.block)
        problems = [(i, _inputs.utf8_problem(line)) for i, line in enumerate(lines)]
        problems = [(i, problem) for i, problem in problems if problem]
        if not problems:
            return False
        if errors == "strict":
            index, problem = problems[0]
            raise InputError(f"{self.name}:{self.first + index}: {problem}; --errors replace or skip reads on")
        bad = {index for index, _ in problems}
        if errors == "replace":
            for index in bad:
                lines[index] = lines[index].decode(errors="replace").encode()
            self.block = b"".join(lines)
            self.segments = [(self.block, True)]
            return True
        segments: list[tuple[bytes | bytearray, bool]] = []
        run: list[bytes] = []
        for index, line in enumerate(lines):
            if index in bad:
                if run:
                    segments.append((b"".join(run), True))
                    run = []
                segments.append((line, False))
            else:
                run.append(line)
        if run:
            segments.append((b"".join(run), True))
        self.segments = segments
        # What is only counted reads the skipped lines as empty ones, which keeps the line numbers.
        self.block = b"".join(line if index not in bad else b"\n" for index, line in enumerate(lines))
        return True

    def prepare(self, grouped: bool) -> None:
        """Finds the rows ahead, on the reading thread, while the block before is worked on."""
        self.prepared = (grouped, self.block, self.rows(grouped))

    def rows(self, grouped: bool) -> Any:
        prepared = getattr(self, "prepared", None)
        if prepared is not None and prepared[0] == grouped and prepared[1] is self.block:
            return prepared[2]
        return _columns.TextRows(self.block, group=_inputs.GROUP_BYTES if grouped else 0)

    def line_of(self, row: int) -> int:
        return self.first + row


class RecordBatch:
    """JSON Lines or CSV records, each with one text or none."""

    def __init__(self, name: str, records: _inputs.Records) -> None:
        self.name, self.records = name, records
        self.result: Any = None

    def repair(self, errors: str) -> bool:
        return False

    def rows(self, grouped: bool) -> Any:
        return self.records.column()

    def line_of(self, row: int) -> int:
        return self.records.lines[row]


class ArrowBatch:
    """Rows of a Parquet column, as pyarrow gives them."""

    def __init__(self, name: str, column: Any, first: int, table: Any) -> None:
        self.name, self.column, self.first, self.table = name, column, first, table
        self.result: Any = None

    def repair(self, errors: str) -> bool:
        return False

    def rows(self, grouped: bool) -> Any:
        return self.column

    def line_of(self, row: int) -> int:
        return self.first + row


def text_batches(name: str, stream: BinaryIO, grouped: bool) -> Iterator[TextBatch]:
    first = 1
    for block in _inputs.blocks(stream, name):
        batch = TextBatch(name, block, first)
        batch.prepare(grouped)
        first += batch.lines
        yield batch


def json_batches(name: str, stream: BinaryIO, field: str, errors: str) -> Iterator[RecordBatch]:
    first = 1
    for block in _inputs.blocks(stream, name):
        lines = _inputs.lines_of(block)
        yield RecordBatch(name, _inputs.json_records(lines, first, name, field, errors))
        first += len(lines)


def csv_batches(name: str, stream: BinaryIO, column: str, errors: str, header_out: list) -> Iterator[RecordBatch]:
    shape = _inputs.CsvShape()

    def numbered() -> Iterator[tuple[int, bytes]]:
        number = 1
        for block in _inputs.blocks(stream, name):
            for line in _inputs.lines_of(block):
                yield number, line
                number += 1

    records = _inputs.csv_records_of(numbered())
    index = None
    batch = _inputs.Records([], [], [], [], [])
    size = 0
    for number, raw in records:
        where = f"{name}:{number}"
        text = _inputs.decode_record(raw, where, errors)
        if index is None:
            if text is None:
                raise InputError(f"{where}: the header is not valid UTF-8")
            header = [shape.value(text, span) for span in shape.spans(text)]
            header[-1] = header[-1].rstrip("\r\n")
            if column in header:
                index = header.index(column)
            elif column.isdigit() and int(column) < len(header):
                index = int(column)
            else:
                raise InputError(f"{name}: no column {column!r} in the header ({', '.join(header)})")
            header_out.append(raw)
            continue
        span = None
        value = None
        problem = None
        if text is not None:
            try:
                spans = shape.spans(text)
            except ValueError as error:
                problem = str(error)
            else:
                if index < len(spans):
                    span = spans[index]
                    value = shape.value(text, span)
                    if index == len(spans) - 1:
                        trimmed = value.rstrip("\r\n")
                        span = (span[0], span[1] - (len(value) - len(trimmed)))
                        value = shape.value(text, span)
                else:
                    problem = f"no field {index + 1} (the record has {len(spans)})"
            if problem and errors == "strict":
                raise InputError(f"{where}: {problem}; --errors skip reads on")
        usable = span is not None and problem is None
        batch.raw.append(raw)
        batch.lines.append(number)
        batch.texts.append(value if usable else None)
        batch.spans.append((span[0], span[1], text) if usable else None)  # type: ignore[index, arg-type]
        batch.skipped.append(not usable)
        size += len(raw)
        if size >= _inputs.BLOCK_BYTES:
            yield RecordBatch(name, batch)
            batch, size = _inputs.Records([], [], [], [], []), 0
    if batch.raw:
        yield RecordBatch(name, batch)


def parquet_batches(name: str, column: str, rewriting: bool, progress: Callable[[float], None]) -> Iterator[ArrowBatch]:
    try:
        import pyarrow.parquet as pq  # type: ignore[import-not-found, unused-ignore]
    except ImportError:
        raise InputError(f"{name}: reading Parquet needs pyarrow: pip install 'emoji-scan[arrow]'") from None
    try:
        parquet = pq.ParquetFile(name)
    except OSError as error:
        raise InputError(f"{name}: {error}") from None
    if column not in parquet.schema_arrow.names:
        raise InputError(f"{name}: no column {column!r} (it has {', '.join(parquet.schema_arrow.names)})")
    rows = max(parquet.metadata.num_rows, 1)
    first = 1
    for batch in parquet.iter_batches(batch_size=64 * 1024, columns=None if rewriting else [column]):
        values = batch.column(column)
        yield ArrowBatch(name, values, first, batch if rewriting else None)
        first += len(values)
        progress((first - 1) / rows)


def prefetched(items: Iterator[Any], depth: int = 2) -> Iterator[Any]:
    """The items, made ahead on a thread of their own: reading and decompressing the next block
    overlaps the work on this one."""
    slots: queue.Queue = queue.Queue(depth)
    done = object()

    def make() -> None:
        try:
            for item in items:
                slots.put((item, None))
        except BaseException as error:  # handed to the consumer, which raises it
            slots.put((None, error))
            return
        slots.put((done, None))

    threading.Thread(target=make, daemon=True).start()
    while True:
        item, error = slots.get()
        if error is not None:
            raise error
        if item is done:
            return
        yield item


# --- Output ----------------------------------------------------------------------------------------


class Output:
    """Whole records written at once; Ctrl-C during a write takes effect after it."""

    def __init__(self, path: str | None) -> None:
        self.path = path
        self.bar: Any = None  # the progress bar, when the output goes to its terminal
        self.writing = False
        self.interrupted = False
        if path is None or path == "-":
            self.raw: BinaryIO = sys.stdout.buffer
            self.stream = self.raw
        else:
            try:
                self.raw = open(path, "wb")  # noqa: SIM115
            except OSError as error:
                raise InputError(f"{path}: {_inputs.reason(error)}") from None
            self.stream = _inputs.compressed(self.raw, _inputs.compression_of(path))

    def write(self, data: Any) -> None:
        if not len(data):
            return
        self.writing = True
        try:
            if self.bar is not None:
                # Output to the bar's terminal: the bar steps aside for it, and comes back.
                with self.bar.external_write_mode():
                    self.stream.write(data)
                    self.stream.flush()
            else:
                self.stream.write(data)
                if self.stream is sys.stdout.buffer:
                    self.stream.flush()
        finally:
            self.writing = False
        if self.interrupted:
            raise KeyboardInterrupt

    def text(self, text: str) -> None:
        self.write(text.encode("utf-8", "surrogateescape"))

    def close(self) -> None:
        self.writing = True
        try:
            if self.stream is not self.raw:
                self.stream.close()
            self.raw.flush()
            if self.raw is not sys.stdout.buffer:
                self.raw.close()
        finally:
            self.writing = False


class Table:
    """Records of the reporting commands in the chosen format: text lines, JSON Lines or CSV."""

    def __init__(self, output: Output, form: str, fields: list[str]) -> None:
        self.output, self.form, self.fields = output, form, fields
        self.buffer = io.StringIO()
        self.csv = csv.writer(self.buffer, lineterminator="\n")
        if form == "csv":
            self.csv.writerow(fields)

    def row(self, values: list[Any], text: str | None = None) -> None:
        if self.form == "json":
            self.buffer.write(json.dumps(dict(zip(self.fields, values)), ensure_ascii=False) + "\n")
        elif self.form == "csv":
            self.csv.writerow(values)
        else:
            self.buffer.write((text if text is not None else "\t".join(str(v) for v in values)) + "\n")

    def flush(self) -> None:
        self.output.text(self.buffer.getvalue())
        self.buffer.seek(0)
        self.buffer.truncate()


# --- The commands ----------------------------------------------------------------------------------


class Run:
    """One command over its inputs: the work of each batch, and what it adds up to."""

    def __init__(self, args: argparse.Namespace, output: Output) -> None:
        self.args, self.output = args, output
        # The jobs work on a batch each, a thread each: that scales better than the column
        # functions' own threads over one batch, which join after every batch.
        self.jobs = args.jobs
        self.threads = 1
        options: dict[str, Any] = {}
        if args.command in ("demojize", "emojize"):
            options = {"language": args.language, "delimiters": tuple(args.delimiters)}
            if args.command == "emojize":
                options["variant"] = args.variant
        elif args.command == "replace":
            options = {"replace": args.replacement}
        self.options = options
        # The arguments' errors, before any input is read.
        if args.command in ("demojize", "emojize"):
            getattr(_scan, args.command)("", **options)
        self.function = {"replace": "replace_emoji"}.get(args.command, args.command)
        form = getattr(args, "format", None) or ("table" if args.command == "top" else "text")
        self.form = form
        self.unique_total: dict[bytes, None] = {}
        self.counter: Counter = Counter()
        self.totals: list[tuple[str, int, int]] = []
        fields = {
            "count": ["path", "emoji", "records"],
            "list": ["path", "line", "emoji", "match_start", "match_end"],
            "distinct": ["emoji"],
            "top": ["emoji", "count", "share", "name"],
        }.get(args.command, [])
        self.table = Table(output, form, fields)
        self.seen: dict[bytes, None] = {}

    def call(self, name: str, batch: Any, grouped: bool, **options: Any) -> Any:
        function = getattr(_columns, name)
        while True:
            try:
                return function(batch.rows(grouped).__arrow_c_array__(), threads=self.threads, **options)
            except ValueError:
                if not batch.repair(self.args.errors):
                    raise

    def work(self, batch: Any) -> Any:
        """Runs the column function that the command needs over a batch, on a thread of the pool:
        the work that releases the interpreter; what is left is done in input order."""
        command = self.args.command
        if command in REWRITES:
            # A row a line: the rewrites read a row only between its first and last character
            # beyond ASCII, so a line of ASCII costs its length check alone.
            batch.result = self.call(self.function, batch, False, **self.options)
        elif command == "count":
            batch.result = self.call("distinct_emoji_list" if self.args.unique else "emoji_count", batch, True)
        elif command == "list":
            batch.result = self.call("emoji_list", batch, False)
        else:
            batch.result = self.call("emoji_list" if command == "top" else "distinct_emoji_list", batch, True)
        return batch

    def worked(self, batches: Iterator[Any]) -> Iterator[Any]:
        """The batches, read and decompressed ahead on a thread of their own, worked on by --jobs
        threads at once (a batch each) as soon as each is read, and given back in input order."""
        if self.jobs == 1:
            yield from map(self.work, prefetched(batches))
            return
        pool = ThreadPoolExecutor(self.jobs)
        try:
            for future in prefetched((pool.submit(self.work, batch) for batch in batches), self.jobs + 1):
                yield future.result()
        finally:
            pool.shutdown(wait=True, cancel_futures=True)

    def input(self, name: str, batches: Iterator[Any], header: list, shown: Callable[[], None]) -> None:
        command = self.args.command
        emoji = records = 0
        distinct: dict[bytes, None] = {}
        for batch in self.worked(batches):
            if command == "count":
                if self.args.unique:
                    for item in Items(batch.result).emoji():
                        distinct.setdefault(item)
                else:
                    emoji += total(batch.result)
                records += batch.lines if isinstance(batch, TextBatch) else _rows(batch)
            elif command == "list":
                self.list(batch, name)
            elif command == "distinct":
                for item in Items(batch.result).emoji():
                    if item not in self.seen:
                        self.seen[item] = None
                        self.table.row([item.decode()])
                self.table.flush()
            elif command == "top":
                self.counter.update(Items(batch.result).emoji())
            else:
                if header:
                    self.output.write(header.pop())
                self.rewrite(batch)
            shown()
        if header and command in REWRITES:
            self.output.write(header.pop())
        if command == "count":
            if self.args.unique:
                emoji = len(distinct)
                for item in distinct:
                    self.unique_total.setdefault(item)
            self.totals.append((name, emoji, records))

    def list(self, batch: Any, name: str) -> None:
        items = Items(batch.result)
        strings = items.strings
        row = 0
        with_name = self.args.with_filename
        for k in range(items.first, items.first + items.count):
            if k >= items.row_ends[items.offset + row + 1]:
                row = items.row_of(k, items.offset + row)
            line = batch.line_of(row)
            text = strings.text(k)
            if self.form == "text":
                prefix = (f"{name}:" if with_name else "") + (f"{line}:" if self.args.line_number else "")
                self.table.row([], prefix + text)
            else:
                self.table.row([name, line, text, items.starts[k], items.ends[k]])
        self.table.flush()

    def rewrite(self, batch: Any) -> None:
        if isinstance(batch, TextBatch):
            column = batch.result
            if batch.segments == [(batch.block, True)]:
                self.output.write(Strings(result(column)).whole())
                return
            pieces: list[bytes | bytearray] = []
            for segment, worked in batch.segments:
                if worked:
                    rows = _columns.TextRows(segment).__arrow_c_array__()
                    done = getattr(_columns, self.function)(rows, threads=self.threads, **self.options)
                    pieces.append(bytes(Strings(result(done)).whole()))
                else:
                    pieces.append(segment)
            self.output.write(b"".join(pieces))
            return
        if isinstance(batch, ArrowBatch):
            self.parquet_rewrite(batch)
            return
        records = batch.records
        strings = Strings(result(batch.result))
        shape = _inputs.CsvShape() if self.args.kind == "csv" else None
        out = []
        for row, raw in enumerate(records.raw):
            span = records.spans[row]
            if span is None:
                out.append(raw)
                continue
            new = strings.text(row)
            if new == records.texts[row]:
                out.append(raw)
                continue
            start, end, text = span
            old = text[start:end]
            value = shape.quoted(new, old) if shape else _inputs.json_value(new, old)
            out.append((text[:start] + value + text[end:]).encode("utf-8", "surrogatepass"))
        self.output.write(b"".join(out))

    def parquet_rewrite(self, batch: ArrowBatch) -> None:
        import pyarrow as pa  # type: ignore[import-not-found, unused-ignore]
        import pyarrow.parquet as pq  # type: ignore[import-not-found, unused-ignore]

        column = batch.result
        table = batch.table
        index = table.schema.get_field_index(self.args.column)
        table = table.set_column(index, self.args.column, pa.array(column))
        if getattr(self, "parquet_writer", None) is None:
            self.parquet_writer = pq.ParquetWriter(self.output.raw, table.schema)
        self.parquet_writer.write_batch(table)

    def finish(self) -> None:
        command = self.args.command
        if getattr(self, "parquet_writer", None) is not None:
            self.parquet_writer.close()
        if command == "count":
            several = len(self.totals) > 1
            for name, emoji, records in self.totals:
                shown = f"{emoji}\t{name}" if several or self.args.with_filename else str(emoji)
                self.table.row([name, emoji, records], shown)
            if several and self.form == "text":
                overall = len(self.unique_total) if self.args.unique else sum(t[1] for t in self.totals)
                self.table.row([], f"{overall}\ttotal")
            self.table.flush()
        elif command == "top":
            self.top()

    def top(self) -> None:
        every = sum(self.counter.values())
        ranked = self.counter.most_common(self.args.limit or None)
        rows = [(e.decode(), n, n / every if every else 0.0) for e, n in ranked]
        if self.form != "table":
            for emoji, count, share in rows:
                self.table.row([emoji, count, round(share, 6), _scan.demojize(emoji)])
            self.table.flush()
            return
        names = [_scan.demojize(emoji) for emoji, _, _ in rows]
        width = max([len(f"{n:,}") for _, n, _ in rows] + [5])
        name_width = max([len(name) for name in names] + [4])
        lines = [f"{'#':>4}  {'count':>{width}}  {'share':>6}  {'name':<{name_width}}  emoji"]
        for rank, ((emoji, count, share), name) in enumerate(zip(rows, names), 1):
            lines.append(f"{rank:>4}  {count:>{width},}  {share:>6.1%}  {name:<{name_width}}  {emoji}")
        lines.append(f"{'':>4}  {every:>{width},}  {'':>6}  emoji in all, {len(self.counter):,} different")
        self.output.text("\n".join(lines) + "\n")


def _rows(batch: Any) -> int:
    if isinstance(batch, RecordBatch):
        return sum(1 for skipped in batch.records.skipped if not skipped)
    return len(batch.column)


# --- The command line ------------------------------------------------------------------------------


def _kind(args: argparse.Namespace, name: str) -> str:
    if args.input_format:
        return args.input_format
    if args.field:
        return "jsonl"
    if args.column:
        return "parquet" if name.lower().endswith((".parquet", ".pq")) else "csv"
    return "text"


def parser() -> argparse.ArgumentParser:
    common = argparse.ArgumentParser(add_help=False)
    common.add_argument("inputs", nargs="*", metavar="FILE", help="files or globs ('**' too); '-' or none: stdin")
    group = common.add_argument_group("input")
    group.add_argument("--field", help="JSON Lines: the field that holds the text, a dotted path (user.bio)")
    group.add_argument("--column", help="CSV (by its header name or 0-based number) or Parquet: the text column")
    group.add_argument("--input-format", choices=("text", "jsonl", "csv", "parquet"), help="instead of the guess")
    group.add_argument(
        "--errors",
        choices=("strict", "replace", "skip"),
        default="strict",
        help="an invalid UTF-8 line, or a record without the text: stop (strict, the default), read it "
        "with U+FFFD (replace, UTF-8 only) or leave it alone (skip: not counted, and written as it is)",
    )
    group.add_argument("--keep-going", action="store_true", help="go on past an input that cannot be read (exit 2)")
    group = common.add_argument_group("output")
    group.add_argument("-o", "--output", help="write here instead of stdout (.gz, .bz2, .xz, .zst compress)")
    group.add_argument("-j", "--jobs", type=int, default=0, help="threads (default: every core the process may use)")
    group.add_argument("-q", "--quiet", action="store_true", help="no progress bar (shown on a terminal with tqdm)")
    top = argparse.ArgumentParser(
        prog="emoji-scan",
        description=__doc__.split("\n\n")[0],
        epilog="Inputs ending in .gz, .bz2, .xz and .zst are decompressed (.zst: Python 3.14 or the zstandard "
        "package); stdin is recognised by its first bytes. Plain text is read by lines; --field reads JSON Lines, "
        "--column CSV or Parquet (pyarrow). The progress bar needs tqdm: pip install 'emoji-scan[cli]'.",
    )
    from . import __version__

    top.add_argument(
        "--version", action="version", version=f"emoji-scan {__version__} (Unicode emoji {_scan.UNICODE_VERSION})"
    )
    commands = top.add_subparsers(dest="command", required=True, metavar="COMMAND")
    reports = argparse.ArgumentParser(add_help=False)
    reports.add_argument("--format", choices=("text", "json", "csv"), help="text (default), JSON Lines or CSV")
    count = commands.add_parser("count", parents=[common, reports], help="the number of emoji of each input")
    count.add_argument("--unique", action="store_true", help="count different emoji, not occurrences")
    listing = commands.add_parser("list", parents=[common, reports], help="every emoji, one a line, in order")
    listing.add_argument("-n", "--line-number", action="store_true", help="prefix each with its line number")
    commands.add_parser("distinct", parents=[common, reports], help="each different emoji once, in order of its first")
    top_parser = commands.add_parser("top", parents=[common], help="the most frequent emoji, with counts and shares")
    top_parser.add_argument("--format", choices=("table", "json", "csv"), help="table (default), JSON Lines or CSV")
    top_parser.add_argument("-n", "--limit", type=int, default=10, help="how many (default 10; 0: all)")
    names = argparse.ArgumentParser(add_help=False)
    names.add_argument("--language", default="en", help=f"of the names: {', '.join(_scan.LANGUAGES)} or alias")
    names.add_argument("--delimiters", nargs=2, default=[":", ":"], metavar=("OPEN", "CLOSE"), help="around names")
    commands.add_parser("demojize", parents=[common, names], help="each emoji into its name (:thumbs_up:)")
    emojize = commands.add_parser("emojize", parents=[common, names], help="each name into its emoji")
    emojize.add_argument("--variant", choices=("text_type", "emoji_type"), help="add U+FE0E or U+FE0F")
    replace = commands.add_parser("replace", parents=[common], help="replace (or delete) every emoji")
    replace.add_argument("--with", dest="replacement", default="", metavar="TEXT", help="the text (default: none)")
    for sub in (count, listing, commands.choices["distinct"], top_parser):
        sub.add_argument("-H", "--with-filename", action="store_true", help="name the input on each line")
    return top


def _progress(args: argparse.Namespace, sizes: list[int | None]) -> Any:
    if args.quiet or not sys.stderr.isatty():
        return None
    try:
        from tqdm import tqdm  # type: ignore[import-not-found, unused-ignore]
    except ImportError:
        return None
    known = None if any(size is None for size in sizes) else sum(sizes)  # type: ignore[arg-type]
    return tqdm(total=known, unit="B", unit_scale=True, unit_divisor=1024, file=sys.stderr, dynamic_ncols=True)


def main(argv: list[str] | None = None) -> int:
    command_line = parser()
    args = command_line.parse_args(argv)
    if args.input_format == "jsonl" and not args.field:
        command_line.error("JSON Lines input needs --field")
    if args.input_format in ("csv", "parquet") and not args.column:
        command_line.error(f"{args.input_format} input needs --column")
    args.inputs = args.inputs or ["-"]
    args.with_filename = getattr(args, "with_filename", False)
    args.unique = getattr(args, "unique", False)
    args.line_number = getattr(args, "line_number", False)
    if args.jobs < 0:
        print("emoji-scan: --jobs must be 0 (every core) or more", file=sys.stderr)
        return 2
    args.jobs = args.jobs or _columns.available_cores()
    status = 0
    output = None
    previous = signal.getsignal(signal.SIGINT)

    def interrupt(signum: int, frame: Any) -> None:
        if output is not None and output.writing:
            output.interrupted = True
        else:
            raise KeyboardInterrupt

    # Signal handlers are the main thread's; main() called on another has Python's own.
    on_main_thread = threading.current_thread() is threading.main_thread()
    if on_main_thread:
        signal.signal(signal.SIGINT, interrupt)
    try:
        inputs = _inputs.expand(args.inputs)
        if args.output not in (None, "-") and os.path.exists(args.output):
            for name, _ in inputs:
                if name != "-" and os.path.exists(name) and os.path.samefile(name, args.output):
                    print(f"emoji-scan: {args.output} is an input too: it would be overwritten", file=sys.stderr)
                    return 2
        args.with_filename = args.with_filename or len(inputs) > 1
        sizes: list[int | None] = []
        for name, problem in inputs:
            size = None
            if problem is None and name != "-":
                try:
                    size = os.stat(name).st_size
                except OSError:
                    pass
            sizes.append(size)
        try:
            output = Output(args.output)
            run = Run(args, output)
        except (InputError, ValueError, TypeError) as error:
            print(f"emoji-scan: {error}", file=sys.stderr)
            return 2
        bar = _progress(args, sizes)
        if bar is not None and output.raw is sys.stdout.buffer and sys.stdout.isatty():
            output.bar = bar
        done = 0
        try:
            for (name, problem), size in zip(inputs, sizes):
                try:
                    if problem:
                        raise InputError(f"{name}: {problem}")
                    done += run_input(run, args, name, bar, done, size)
                except InputError as error:
                    status = 2
                    if bar is not None:
                        bar.clear()
                    print(f"emoji-scan: {error}", file=sys.stderr)
                    if not args.keep_going:
                        break
        finally:
            if bar is not None:
                bar.close()
                output.bar = None
        run.finish()
        output.close()
        return status
    except KeyboardInterrupt:
        if output is not None:
            try:
                output.close()
            except (OSError, KeyboardInterrupt):
                pass
        return 130
    except BrokenPipeError:
        # The reader went away (| head): end quietly, the rest unwritten.
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, sys.stdout.fileno())
        return 141
    finally:
        if on_main_thread:
            signal.signal(signal.SIGINT, previous)


def run_input(run: Run, args: argparse.Namespace, name: str, bar: Any, before: int, size: int | None) -> int:
    kind = _kind(args, name)
    args.kind = kind
    header: list = []
    counted = None
    if kind == "parquet":
        if args.command in REWRITES and (args.output is None or args.output == "-"):
            raise InputError(f"{name}: {args.command} of Parquet writes Parquet: give -o FILE.parquet")

        def parquet_progress(share: float) -> None:
            if bar is not None and size:
                bar.n = before + int(share * size)
                bar.refresh()

        batches: Iterator[Any] = parquet_batches(name, args.column, args.command in REWRITES, parquet_progress)
    else:
        stream, counted = _inputs.open_input(name)
        if kind == "jsonl":
            batches = json_batches(name, stream, args.field, args.errors)
        elif kind == "csv":
            batches = csv_batches(name, stream, args.column, args.errors, header)
        else:
            batches = text_batches(name, stream, args.command in ("count", "distinct", "top"))

    def shown() -> None:
        if bar is not None and counted is not None:
            bar.update(before + counted.done - bar.n)

    run.input(name, batches, header, shown)
    shown()
    return counted.done if counted is not None else (size or 0)

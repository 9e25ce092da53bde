"""The inputs of the emoji-scan command: files, globs and stdin, decompressed by extension (or, on
stdin, by their first bytes), read in blocks of whole records; and the records of each input kind
with the text that the command works on."""

import bz2
import glob
import gzip
import io
import json
import lzma
import os
import re
import sys
from array import array
from collections.abc import Iterator
from dataclasses import dataclass
from typing import Any, BinaryIO

from . import _columns

BLOCK_BYTES = 4 << 20
# The rows of the column functions on plain text, for work that needs no line of its own: runs of
# whole lines of about this size, so that a row's cost is not paid per line.
GROUP_BYTES = 32 << 10

MAGIC = {b"\x1f\x8b": ".gz", b"BZh": ".bz2", b"\xfd7zXZ\x00": ".xz", b"\x28\xb5\x2f\xfd": ".zst"}


class InputError(Exception):
    """An input that cannot be read, or a record that cannot be used; the message names it."""


def expand(patterns: list[str]) -> list[tuple[str, str | None]]:
    """(name, problem) for each input in order: a glob that matches nothing is its own problem."""
    found: list[tuple[str, str | None]] = []
    for pattern in patterns:
        if pattern == "-" or os.path.lexists(pattern) or not glob.has_magic(pattern):
            found.append((pattern, None))
            continue
        matches = sorted(glob.glob(pattern, recursive=True))
        if not matches:
            found.append((pattern, "no file matches"))
        found.extend((match, None) for match in matches if not os.path.isdir(match))
    return found


def _zstd_reader(raw: BinaryIO) -> BinaryIO:
    try:
        from compression import zstd  # type: ignore[import-not-found, unused-ignore]

        return zstd.ZstdFile(raw)  # type: ignore[no-any-return, unused-ignore]
    except ImportError:
        pass
    try:
        import zstandard  # type: ignore[import-not-found, unused-ignore]
    except ImportError:
        raise InputError(
            "reading .zst needs Python 3.14 or the zstandard package: pip install 'emoji-scan[cli]'"
        ) from None
    return zstandard.ZstdDecompressor().stream_reader(raw, read_across_frames=True)  # type: ignore[no-any-return]


def _zstd_writer(raw: BinaryIO) -> BinaryIO:
    try:
        from compression import zstd  # type: ignore[import-not-found, unused-ignore]

        return zstd.ZstdFile(raw, "w")  # type: ignore[no-any-return, unused-ignore]
    except ImportError:
        pass
    try:
        import zstandard  # type: ignore[import-not-found, unused-ignore]
    except ImportError:
        raise InputError(
            "writing .zst needs Python 3.14 or the zstandard package: pip install 'emoji-scan[cli]'"
        ) from None
    return zstandard.ZstdCompressor().stream_writer(raw)  # type: ignore[no-any-return]


def compression_of(name: str) -> str:
    lower = name.lower()
    for extension in (".gz", ".bz2", ".xz", ".zst"):
        if lower.endswith(extension):
            return extension
    return ""


def decompressed(raw: BinaryIO, compression: str) -> BinaryIO:
    if compression == ".gz":
        return gzip.GzipFile(fileobj=raw)  # type: ignore[return-value]
    if compression == ".bz2":
        return bz2.BZ2File(raw)  # type: ignore[return-value]
    if compression == ".xz":
        return lzma.LZMAFile(raw)  # type: ignore[return-value]
    if compression == ".zst":
        return _zstd_reader(raw)
    return raw


def compressed(raw: BinaryIO, compression: str) -> BinaryIO:
    if compression == ".gz":
        return gzip.GzipFile(fileobj=raw, mode="wb")  # type: ignore[return-value]
    if compression == ".bz2":
        return bz2.BZ2File(raw, "wb")  # type: ignore[return-value]
    if compression == ".xz":
        return lzma.LZMAFile(raw, "wb")  # type: ignore[return-value]
    if compression == ".zst":
        return _zstd_writer(raw)
    return raw


class Counted(io.RawIOBase):
    """A raw stream that counts the bytes read from it: what the progress bar shows."""

    def __init__(self, raw: BinaryIO) -> None:
        self.raw = raw
        self.done = 0

    def readable(self) -> bool:
        return True

    def readinto(self, buffer: Any) -> int:
        count = self.raw.readinto(buffer)  # type: ignore[attr-defined]
        self.done += count or 0
        return count  # type: ignore[no-any-return]


def reason(error: OSError) -> str:
    return error.strerror or str(error)


def open_input(name: str) -> tuple[BinaryIO, Counted]:
    """The decompressed stream of an input and the counter of its raw bytes."""
    try:
        # stdin unbuffered: a buffered read would wait for a whole buffer of what trickles in.
        stdin = sys.stdin.buffer
        raw: BinaryIO = getattr(stdin, "raw", stdin) if name == "-" else open(name, "rb")  # noqa: SIM115
    except OSError as error:
        raise InputError(f"{name}: {reason(error)}") from None
    counted = Counted(raw)
    buffered = io.BufferedReader(counted, 1 << 20)
    compression = compression_of(name)
    if name == "-":
        head = buffered.peek(6)
        compression = next((kind for magic, kind in MAGIC.items() if head.startswith(magic)), "")
    try:
        return decompressed(buffered, compression), counted  # type: ignore[arg-type]
    except InputError as error:
        raise InputError(f"{name}: {error}") from None


def blocks(stream: BinaryIO, name: str) -> Iterator[bytearray]:
    """The stream in blocks of whole lines (each ending with its line feed, the last maybe not),
    each read into its own buffer with the part line before it, so that its bytes are copied once:
    a line longer than a block is never split, its block grows to hold it. From stdin, a block is
    what has come, so that lines that trickle in (tail -f) go out as they come."""
    readinto = stream.readinto  # type: ignore[attr-defined]
    if name == "-" and hasattr(stream, "read1"):
        # read1 gives what is buffered, or what one read brings; readinto1 would wait for more.
        def readinto(view: memoryview) -> int:
            got = stream.read1(len(view))  # type: ignore[attr-defined]
            view[: len(got)] = got
            return len(got)

    tail = b""
    while True:
        block = bytearray(BLOCK_BYTES + len(tail))
        block[: len(tail)] = tail
        with memoryview(block) as view:
            try:
                count = readinto(view[len(tail) :])
            except OSError as error:
                raise InputError(f"{name}: {reason(error)}") from None
            except EOFError as error:
                raise InputError(f"{name}: the compressed data ends early ({error})") from None
        if not count:
            if tail:
                yield bytearray(tail)
            return
        end = len(tail) + count
        cut = block.rfind(b"\n", len(tail), end)
        if cut < 0:
            tail = bytes(block[:end])
            continue
        tail = bytes(block[cut + 1 : end])
        del block[cut + 1 :]
        yield block


def lines_of(block: bytes | bytearray) -> list[bytes]:
    """The lines of a block, each with its line feed."""
    lines = bytes(block).split(b"\n")
    last = lines.pop()
    lines = [line + b"\n" for line in lines]
    if last:
        lines.append(last)
    return lines


def utf8_problem(line: bytes) -> str | None:
    try:
        line.decode()
    except UnicodeDecodeError as error:
        return f"invalid UTF-8 (byte 0x{line[error.start]:02x} at byte {error.start + 1} of the line)"
    return None


@dataclass
class Records:
    """A batch of records that carry one text each (JSON Lines, CSV): the raw records, the first one's
    line number, the text of each (None where it has none) and where it lies in the record's str."""

    raw: list[bytes]
    lines: list[int]
    texts: list[str | None]
    spans: list[tuple[int, int, str] | None]  # start, end and the record's str, for rewrites
    skipped: list[bool]

    def column(self) -> Any:
        """The texts as one Arrow column (a null text as an empty row), read in place."""
        encoded = [text.encode("utf-8", "surrogatepass") if text else b"" for text in self.texts]
        offsets = array("q", [0])
        total = 0
        for piece in encoded:
            total += len(piece)
            offsets.append(total)
        return _columns.TextRows(b"".join(encoded), offsets=offsets)


def decode_record(line: bytes, where: str, errors: str) -> str | None:
    """The str of a record, or None when it is skipped; strict raises naming it."""
    try:
        return line.decode()
    except UnicodeDecodeError:
        if errors == "replace":
            return line.decode(errors="replace")
        if errors == "skip":
            return None
        raise InputError(f"{where}: {utf8_problem(line)}; --errors replace or skip reads on") from None


_WHITESPACE = re.compile(r"[ \t\n\r]*")
_DECODER = json.JSONDecoder()


def json_span(text: str, path: list[str]) -> tuple[int, int, Any] | None:
    """Where the value at a dotted path lies in a JSON object text, and the value; None when the
    object lacks it. Only the objects on the path are walked; other values are skipped whole."""
    at = _WHITESPACE.match(text, 0).end()  # type: ignore[union-attr]
    for depth, key in enumerate(path):
        if at >= len(text) or text[at] != "{":
            return None
        at = _WHITESPACE.match(text, at + 1).end()  # type: ignore[union-attr]
        if text.startswith("}", at):
            return None
        while True:
            if not text.startswith('"', at):
                raise ValueError(f"a key was expected at character {at + 1}")
            name, at = json.decoder.scanstring(text, at + 1)  # type: ignore[attr-defined]
            at = _WHITESPACE.match(text, at).end()  # type: ignore[union-attr]
            if not text.startswith(":", at):
                raise ValueError(f"':' was expected at character {at + 1}")
            at = _WHITESPACE.match(text, at + 1).end()  # type: ignore[union-attr]
            if name == key:
                if depth == len(path) - 1:
                    value, end = _DECODER.raw_decode(text, at)
                    return at, end, value
                break
            _, at = _DECODER.raw_decode(text, at)
            at = _WHITESPACE.match(text, at).end()  # type: ignore[union-attr]
            if text.startswith(",", at):
                at = _WHITESPACE.match(text, at + 1).end()  # type: ignore[union-attr]
                continue
            if text.startswith("}", at):
                return None
            raise ValueError(f"',' or '}}' was expected at character {at + 1}")
    return None


def json_records(lines: list[bytes], first: int, name: str, field: str, errors: str) -> Records:
    path = field.split(".")
    records = Records(lines, [], [], [], [])
    for index, line in enumerate(lines):
        number = first + index
        records.lines.append(number)
        where = f"{name}:{number}"
        text = decode_record(line, where, errors)
        found = None
        problem = None
        if text is not None and text.strip():
            try:
                found = json_span(text, path)
            except ValueError as error:
                problem = f"not a JSON object ({error})"
            else:
                if found is None:
                    problem = f"no field {field!r}"
                elif found[2] is not None and not isinstance(found[2], str):
                    problem = f"the field {field!r} is a {type(found[2]).__name__}, not a string"
        if problem is not None and errors == "strict":
            raise InputError(f"{where}: {problem}; --errors skip reads on")
        usable = problem is None and found is not None and found[2] is not None
        records.skipped.append(text is None or problem is not None)
        records.texts.append(found[2] if usable else None)  # type: ignore[index]
        records.spans.append((found[0], found[1], text) if usable else None)  # type: ignore[index, arg-type]
    return records


def json_value(new: str, old: str) -> str:
    """The JSON of a rewritten value, escaped as the old one was: ASCII-only if it was."""
    ascii_only = old.isascii() and "\\u" in old
    return json.dumps(new, ensure_ascii=ascii_only)


class CsvShape:
    """The fields of CSV records (RFC 4180: quotes doubled inside quoted fields)."""

    def __init__(self, delimiter: str = ",") -> None:
        d = re.escape(delimiter)
        self.delimiter = delimiter
        self.field = re.compile(rf'"(?:[^"]|"")*"|[^{d}\r\n"]*')
        self.separator = re.compile(rf"{d}|\r?\n|$")

    def spans(self, record: str) -> list[tuple[int, int]]:
        spans = []
        at = 0
        while True:
            match = self.field.match(record, at)
            end = match.end() if match else at
            spans.append((at, end))
            after = self.separator.match(record, end)
            if after is None:
                raise ValueError(f"a stray quote at character {end + 1}")
            if after.group() != self.delimiter:
                return spans
            at = after.end()

    @staticmethod
    def value(record: str, span: tuple[int, int]) -> str:
        text = record[span[0] : span[1]]
        if text.startswith('"'):
            return text[1:-1].replace('""', '"')
        return text

    def quoted(self, new: str, old: str) -> str:
        if old.startswith('"') or any(c in new for c in (self.delimiter, '"', "\n", "\r")):
            return '"' + new.replace('"', '""') + '"'
        return new


def csv_records_of(lines: Iterator[tuple[int, bytes]]) -> Iterator[tuple[int, bytes]]:
    """Records from lines: a quoted field may hold line feeds, so a record ends where its quotes pair up."""
    pending: list[bytes] = []
    start = 0
    quotes = 0
    for number, line in lines:
        if not pending:
            start = number
        pending.append(line)
        quotes += line.count(b'"')
        if quotes % 2 == 0:
            yield start, b"".join(pending)
            pending, quotes = [], 0
    if pending:
        yield start, b"".join(pending)

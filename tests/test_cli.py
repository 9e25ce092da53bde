"""The emoji-scan command, run in this process: each subcommand, each input kind and compression,
the rewrites that keep every other byte, and the errors with their messages and exit status."""

import bz2
import gzip
import io
import json
import lzma
import re
import sys

import pytest

import _scan
from emoji_scan import cli

TEXT = "Hello 👋 world\nno emoji here\n🇨🇱 and 👍🏽👍🏽\r\nlast 👋 without a line feed"
TEXT_BYTES = TEXT.encode()


def run(capsysbinary, *argv, stdin=None, monkeypatch=None):
    if stdin is not None:
        monkeypatch.setattr(sys, "stdin", io.TextIOWrapper(io.BytesIO(stdin)))
    status = cli.main([*argv, "--quiet"])
    out, err = capsysbinary.readouterr()
    return status, out, err.decode()


@pytest.fixture
def text_file(tmp_path):
    path = tmp_path / "chat.txt"
    path.write_bytes(TEXT_BYTES)
    return path


# Each subcommand over the text file: its arguments and its whole output.
SUBCOMMANDS = [
    (["count"], "5\n"),
    (["count", "--unique"], "3\n"),
    (["count", "--format", "json"], None),
    (["list"], "👋\n🇨🇱\n👍🏽\n👍🏽\n👋\n"),
    (["list", "-n"], "1:👋\n3:🇨🇱\n3:👍🏽\n3:👍🏽\n4:👋\n"),
    (["distinct"], "👋\n🇨🇱\n👍🏽\n"),
    (["distinct", "--format", "csv"], "emoji\n👋\n🇨🇱\n👍🏽\n"),
    (
        ["top", "--format", "csv", "-n", "2"],
        "emoji,count,share,name\n👋,2,0.4,:waving_hand:\n👍🏽,2,0.4,:thumbs_up_medium_skin_tone:\n",
    ),
    (["demojize"], _scan.demojize(TEXT)),
    (
        ["demojize", "--language", "fr", "--delimiters", "<", ">"],
        _scan.demojize(TEXT, language="fr", delimiters=("<", ">")),
    ),
    (["replace", "--with", "?"], _scan.replace_emoji(TEXT, "?")),
    (["replace"], _scan.replace_emoji(TEXT)),
]


@pytest.mark.parametrize(("argv", "expected"), SUBCOMMANDS, ids=[" ".join(a) for a, _ in SUBCOMMANDS])
def test_subcommands(capsysbinary, text_file, argv, expected):
    status, out, err = run(capsysbinary, *argv, str(text_file))
    assert (status, err) == (0, "")
    if expected is None:
        assert json.loads(out) == {"path": str(text_file), "emoji": 5, "records": 4}
    else:
        assert out.decode() == expected


def test_list_json_positions_are_those_of_emoji_list(capsysbinary, text_file):
    status, out, _ = run(capsysbinary, "list", "--format", "json", str(text_file))
    found = [json.loads(line) for line in out.decode().splitlines()]
    lines = TEXT.split("\n")
    expected = [
        {
            "path": str(text_file),
            "line": n,
            "emoji": m["emoji"],
            "match_start": m["match_start"],
            "match_end": m["match_end"],
        }
        for n, line in enumerate(lines, 1)
        for m in _scan.emoji_list(line)
    ]
    assert (status, found) == (0, expected)


def test_top_table(capsysbinary, text_file):
    status, out, _ = run(capsysbinary, "top", str(text_file))
    rows = out.decode().splitlines()
    assert status == 0
    assert rows[0].split() == ["#", "count", "share", "name", "emoji"]
    assert rows[1].split() == ["1", "2", "40.0%", ":waving_hand:", "👋"]
    assert rows[-1].split() == ["5", "emoji", "in", "all,", "3", "different"]


def test_emojize_round_trip_and_variant(capsysbinary, tmp_path):
    path = tmp_path / "names.txt"
    path.write_text("a :thumbs_up: b\n:red_heart:\n", encoding="utf-8")
    status, out, _ = run(capsysbinary, "emojize", "--variant", "emoji_type", str(path))
    assert (status, out.decode()) == (0, _scan.emojize(path.read_text(encoding="utf-8"), variant="emoji_type"))


def zstd_compress(data):
    try:
        from compression import zstd

        return zstd.compress(data)
    except ImportError:
        zstandard = pytest.importorskip("zstandard")
        return zstandard.ZstdCompressor().compress(data)


COMPRESSIONS = {
    "": lambda data: data,
    ".gz": gzip.compress,
    ".bz2": bz2.compress,
    ".xz": lzma.compress,
    ".zst": zstd_compress,
}


@pytest.mark.parametrize("extension", COMPRESSIONS)
def test_compressed_files_and_stdin(capsysbinary, monkeypatch, tmp_path, extension):
    packed = COMPRESSIONS[extension](TEXT_BYTES)
    path = tmp_path / f"chat.txt{extension}"
    path.write_bytes(packed)
    assert run(capsysbinary, "demojize", str(path))[:2] == (0, _scan.demojize(TEXT).encode())
    # stdin is known by its first bytes.
    assert run(capsysbinary, "count", "-", stdin=packed, monkeypatch=monkeypatch)[:2] == (0, b"5\n")


def test_compressed_output(capsysbinary, text_file, tmp_path):
    target = tmp_path / "out.txt.gz"
    assert run(capsysbinary, "demojize", str(text_file), "-o", str(target))[:2] == (0, b"")
    assert gzip.decompress(target.read_bytes()) == _scan.demojize(TEXT).encode()


def test_globs_name_each_input(capsysbinary, tmp_path):
    for name in ("a.txt", "b.txt"):
        (tmp_path / name).write_text("😀 😀\n", encoding="utf-8")
    status, out, _ = run(capsysbinary, "count", str(tmp_path / "*.txt"))
    assert (status, out.decode()) == (0, f"2\t{tmp_path / 'a.txt'}\n2\t{tmp_path / 'b.txt'}\n4\ttotal\n")


JSON_LINES = (
    '{"id": 1, "user": {"name": "😀", "text": "hi 👋"},  "x": "👍"}\n'
    '{"id":2,"user":{"text":"\\ud83d\\ude00 ok \\u00e9"}}\n'
    '{"id": 3, "user": {"text": null}}\n'
    '{"id": 4, "user": {"text": "no emoji, \\"quoted\\""}}\n'
)


def test_json_lines_rewrite_only_the_field(capsysbinary, tmp_path):
    path = tmp_path / "posts.jsonl"
    path.write_text(JSON_LINES, encoding="utf-8")
    status, out, err = run(capsysbinary, "demojize", "--field", "user.text", str(path))
    lines = JSON_LINES.splitlines(keepends=True)
    assert (status, err) == (0, "")
    assert out.decode().splitlines(keepends=True) == [
        lines[0].replace('"hi 👋"', '"hi :waving_hand:"'),
        # A value written in ASCII escapes stays so.
        lines[1].replace('"\\ud83d\\ude00 ok \\u00e9"', '":grinning_face: ok \\u00e9"'),
        lines[2],
        lines[3],
    ]
    assert run(capsysbinary, "count", "--field", "user.text", str(path))[1] == b"2\n"


def test_json_line_without_the_field(capsysbinary, tmp_path):
    path = tmp_path / "posts.jsonl"
    path.write_text(JSON_LINES + '{"id": 5}\n', encoding="utf-8")
    status, out, err = run(capsysbinary, "count", "--field", "user.text", str(path))
    assert (status, err) == (2, f"emoji-scan: {path}:5: no field 'user.text'; --errors skip reads on\n")
    status, out, _ = run(capsysbinary, "demojize", "--field", "user.text", "--errors", "skip", str(path))
    assert (status, out.decode().splitlines()[-1]) == (0, '{"id": 5}')


CSV = 'id,text,other\r\n1,"hi 👋, you",😀\r\n2,"two\nlines 🇨🇱 ""q""",x\r\n3,plain,"👍"\r\n'


def test_csv_rewrites_only_the_column(capsysbinary, tmp_path):
    path = tmp_path / "t.csv"
    path.write_bytes(CSV.encode())
    status, out, _ = run(capsysbinary, "demojize", "--column", "text", str(path))
    assert (status, out.decode()) == (0, CSV.replace("👋", ":waving_hand:").replace("🇨🇱", ":Chile:"))
    assert run(capsysbinary, "list", "-n", "--column", "text", str(path))[1].decode() == "2:👋\n3:🇨🇱\n"


def test_parquet_column(capsysbinary, tmp_path):
    pa = pytest.importorskip("pyarrow")
    pq = pytest.importorskip("pyarrow.parquet")
    path = tmp_path / "t.parquet"
    pq.write_table(pa.table({"id": [1, 2, 3], "text": ["hi 👋", None, "🇨🇱 👋"]}), path)
    assert run(capsysbinary, "count", "--column", "text", str(path))[:2] == (0, b"3\n")
    target = tmp_path / "out.parquet"
    assert run(capsysbinary, "demojize", "--column", "text", str(path), "-o", str(target))[0] == 0
    assert pq.read_table(target).to_pylist() == [
        {"id": 1, "text": "hi :waving_hand:"},
        {"id": 2, "text": None},
        {"id": 3, "text": ":Chile: :waving_hand:"},
    ]


def test_missing_and_unreadable_inputs(capsysbinary, text_file, tmp_path):
    missing = tmp_path / "missing.txt"
    status, out, err = run(capsysbinary, "count", str(missing), str(text_file))
    assert (status, out, err) == (2, b"", f"emoji-scan: {missing}: No such file or directory\n")
    status, out, err = run(capsysbinary, "count", "--keep-going", str(missing), str(tmp_path), str(text_file))
    assert status == 2
    assert err == f"emoji-scan: {missing}: No such file or directory\nemoji-scan: {tmp_path}: Is a directory\n"
    assert out.decode() == f"5\t{text_file}\n"
    status, _, err = run(capsysbinary, "count", str(tmp_path / "*.none"))
    assert (status, err) == (2, f"emoji-scan: {tmp_path / '*.none'}: no file matches\n")


def test_invalid_utf8(capsysbinary, tmp_path):
    path = tmp_path / "bad.txt"
    path.write_bytes(b"ok \xf0\x9f\x98\x80\nbad \xff here \xf0\x9f\x91\x8d\nfine \xf0\x9f\x91\x8d\n")
    status, out, err = run(capsysbinary, "demojize", str(path))
    assert (status, out) == (2, b"")
    assert (
        err
        == f"emoji-scan: {path}:2: invalid UTF-8 (byte 0xff at byte 5 of the line); --errors replace or skip reads on\n"
    )
    status, out, _ = run(capsysbinary, "demojize", "--errors", "skip", str(path))
    assert out == b"ok :grinning_face:\nbad \xff here \xf0\x9f\x91\x8d\nfine :thumbs_up:\n"
    assert run(capsysbinary, "count", "--errors", "skip", str(path))[1] == b"2\n"
    alone = tmp_path / "alone.txt"
    alone.write_bytes(b"\xff \xf0\x9f\x91\x8d\n")
    assert run(capsysbinary, "demojize", "--errors", "skip", str(alone))[1] == alone.read_bytes()
    status, out, _ = run(capsysbinary, "demojize", "--errors", "replace", str(path))
    assert out.decode() == "ok :grinning_face:\nbad \ufffd here :thumbs_up:\nfine :thumbs_up:\n"


def test_bad_arguments(capsysbinary, text_file):
    status, _, err = run(capsysbinary, "demojize", "--language", "xx", str(text_file))
    assert status == 2
    assert err.startswith("emoji-scan: ")
    status, _, err = run(capsysbinary, "demojize", str(text_file), "-o", str(text_file))
    assert (status, err) == (2, f"emoji-scan: {text_file} is an input too: it would be overwritten\n")
    assert text_file.read_bytes() == TEXT_BYTES
    for wrong in (["frobnicate"], ["count", "--input-format", "jsonl", str(text_file)]):
        with pytest.raises(SystemExit) as exit:
            cli.main(wrong)
        assert exit.value.code == 2


def test_long_lines_are_never_split(capsysbinary, monkeypatch, tmp_path):
    monkeypatch.setattr(cli._inputs, "BLOCK_BYTES", 64)
    monkeypatch.setattr(cli._inputs, "GROUP_BYTES", 16)
    text = "".join(f"{'x' * (i * 7 % 150)} 👍🏽 {i}\n" for i in range(200))
    path = tmp_path / "long.txt"
    path.write_text(text, encoding="utf-8")
    assert run(capsysbinary, "demojize", "-j", "3", str(path))[1].decode() == _scan.demojize(text)
    listed = run(capsysbinary, "list", "-n", str(path))[1].decode().splitlines()
    assert listed == [f"{i}:👍🏽" for i in range(1, 201)]


def lines_with_feeds(block):
    return re.findall(rb"[^\n]*\n|[^\n]+$", block)


def group_reference(block, group):
    """Runs of whole lines of at most group bytes, or one longer line."""
    rows, current = [], b""
    for line in lines_with_feeds(block):
        if current and len(current) + len(line) > group:
            rows.append(current)
            current = b""
        current += line
    if current:
        rows.append(current)
    return rows


BLOCKS = [
    b"",
    b"a",
    b"\n",
    b"a\nb\r\n\nc",
    "é 👍\nx\n".encode(),
    b"ab\ncd\nefghij\nk\n",
    b"xy" * 50 + b"\n" + b"z\n" * 30,
]


@pytest.mark.parametrize("block", BLOCKS)
@pytest.mark.parametrize("group", [0, 1, 4, 64])
def test_text_rows_are_the_lines_in_place(block, group):
    pa = pytest.importorskip("pyarrow")
    from emoji_scan import _columns

    held = bytearray(block)
    rows = _columns.TextRows(held, group=group)
    got = [row.encode() for row in pa.array(rows).to_pylist()]
    expected = group_reference(block, group) if group else lines_with_feeds(block)
    assert (got, len(rows)) == (expected, len(expected))
    if block:
        # The rows are the block's own bytes, which stay put while the rows are there.
        with pytest.raises(BufferError):
            held.extend(b"!")


def test_text_rows_from_offsets():
    pa = pytest.importorskip("pyarrow")
    from array import array

    from emoji_scan import _columns

    rows = _columns.TextRows(b"abcdef", offsets=array("q", [0, 2, 2, 6]))
    assert pa.array(rows).to_pylist() == ["ab", "", "cdef"]
    with pytest.raises(ValueError, match="within the block"):
        _columns.TextRows(b"abc", offsets=array("q", [0, 4]))
    with pytest.raises(ValueError, match="must not decrease"):
        _columns.TextRows(b"abc", offsets=array("q", [2, 1]))
    with pytest.raises(TypeError, match="int64"):
        _columns.TextRows(b"abc", offsets=array("i", [0, 1]))


def test_zst_without_its_reader_names_the_extra(capsysbinary, monkeypatch, tmp_path):
    try:
        from compression import zstd  # noqa: F401

        pytest.skip("this Python reads .zst itself")
    except ImportError:
        pass
    monkeypatch.setitem(sys.modules, "zstandard", None)
    path = tmp_path / "chat.txt.zst"
    path.write_bytes(b"\x28\xb5\x2f\xfd")
    status, _, err = run(capsysbinary, "count", str(path))
    assert (status, err) == (
        2,
        f"emoji-scan: {path}: reading .zst needs Python 3.14 or the zstandard package: pip install 'emoji-scan[cli]'\n",
    )

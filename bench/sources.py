"""Readers of the published data files that the corpora and the peer are made from.

Everything here reads files below the data folder (`--data`); nothing is downloaded.
"""

import json
from dataclasses import dataclass
from functools import lru_cache
from pathlib import Path

UCD_DIR = Path("unicode") / "ucd-17.0.0"
EMOJI_TEST = Path("unicode") / "emoji-17.0" / "emoji-test.txt"
CLDR_ANNOTATIONS = Path("cldr-48") / "annotations"
PEER_PATTERN = Path("peers") / "emoji-test-regex-pattern-17.0" / "python.txt"


@dataclass(frozen=True)
class EmojiRecord:
    text: str
    status: str  # "component", "fully-qualified", "minimally-qualified", "unqualified"
    subgroup: str


@lru_cache(maxsize=None)
def emoji_records(data: Path) -> tuple:
    """Every line of emoji-test.txt in file order."""
    records = []
    subgroup = ""
    for line in (data / EMOJI_TEST).read_text(encoding="utf-8").splitlines():
        if line.startswith("# subgroup:"):
            subgroup = line.split(":", 1)[1].strip()
            continue
        fields = line.split("#", 1)[0].split(";")
        if len(fields) != 2:
            continue
        text = "".join(chr(int(cp, 16)) for cp in fields[0].split())
        records.append(EmojiRecord(text, fields[1].strip(), subgroup))
    if len(records) != 5225:
        raise SystemExit(f"{data / EMOJI_TEST}: expected 5225 sequences, found {len(records)}")
    return tuple(records)


@lru_cache(maxsize=None)
def ucd_comment_lines(data: Path) -> tuple:
    """The ASCII comment text of the UCD files: what follows '#' on every line, in file order.

    Lines with a non-ASCII character (the emoji and the sample characters that some
    comments show) and pure rulers are left out, so the result is plain ASCII prose.
    """
    lines = []
    for path in sorted((data / UCD_DIR).glob("*.txt")):
        for line in path.read_text(encoding="utf-8").splitlines():
            if "#" not in line:
                continue
            comment = line.split("#", 1)[1].strip()
            if not comment or not comment.isascii() or not comment.strip("=-*# "):
                continue
            lines.append(comment)
    if not lines:
        raise SystemExit(f"no comment text found in {data / UCD_DIR}")
    return tuple(lines)


@lru_cache(maxsize=None)
def cldr_keyword_lists(data: Path, language: str) -> tuple:
    """The "default" keyword lists of a CLDR annotations file, one tuple per annotated character."""
    path = data / CLDR_ANNOTATIONS / f"{language}.json"
    annotations = json.loads(path.read_text(encoding="utf-8"))["annotations"]["annotations"]
    lists = tuple(tuple(entry["default"]) for entry in annotations.values() if entry.get("default"))
    if not lists:
        raise SystemExit(f"{path}: no keyword lists")
    return lists


def peer_pattern_text(data: Path) -> str:
    return (data / PEER_PATTERN).read_text(encoding="utf-8").strip()

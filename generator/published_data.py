"""The published data files and their checksums, as data/README.md lists them.

That page is the one list: each table row names a file below the data folder and
its SHA-256. Every listed file must be present and unchanged, and every file of
the folder must be listed, before any table is made from them.
"""

import hashlib
import re
from pathlib import Path

from .checks import expect

LISTING = Path(__file__).resolve().parent.parent / "data" / "README.md"

# | `path` | `sha-256` | what reads it |
_ROW = re.compile(r"^\|\s*`(?P<path>[^`]+)`\s*\|\s*`(?P<digest>[0-9a-f]{64})`\s*\|")


def listed_checksums(listing=LISTING):
    """path -> SHA-256 of every file that the listing names."""
    expect(listing.is_file(), f"the list of the published data {listing} exists")
    checksums = {}
    for number, line in enumerate(listing.read_text(encoding="utf-8").splitlines(), 1):
        m = _ROW.match(line)
        if m:
            expect(m["path"] not in checksums, f"{listing}:{number} lists {m['path']} only once")
            checksums[m["path"]] = m["digest"]
    expect(checksums, f"{listing} lists the published files with their SHA-256")
    return checksums


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def verify(data, listing=LISTING):
    """Fails, naming every file, unless the data folder holds exactly the listed files, unchanged."""
    expect(data.is_dir(), f"the data folder {data} exists (the published data is in the project's data/ folder)")
    checksums = listed_checksums(listing)
    present = {p.relative_to(data).as_posix() for p in data.rglob("*") if p.is_file()} - {listing.name}
    problems = [f"{name} is missing" for name in sorted(set(checksums) - present)]
    problems += [f"{name} is not listed in {listing}" for name in sorted(present - set(checksums))]
    problems += [
        f"{name} has SHA-256 {actual}, not the listed {checksums[name]}"
        for name in sorted(present & set(checksums))
        if (actual := sha256_of(data / name)) != checksums[name]
    ]
    expect(not problems, f"the published data in {data} is as {listing} lists it: " + "; ".join(problems))
    return len(checksums)

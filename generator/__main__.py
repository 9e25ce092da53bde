"""Write the database tables of the module from the published data.

    python -m generator            # write src/database/generated
    python -m generator --check    # compare, change nothing

Run from the project root. The published data is read from data/ (--data names
another folder), whose files must first match the checksums that data/README.md
lists. Every step checks the facts its tables must satisfy and stops, naming the
broken fact, when one does not hold. The output is deterministic byte for byte.
"""

import argparse
import sys
from pathlib import Path

from . import (
    candidate_bound,
    emoji_starts,
    emoji_table,
    name_tables,
    published_data,
    string_pool,
    trie,
    ucd,
    unicode_tables,
    variation_flags,
)
from .checks import GenerationError
from .data_files import EMOJI_SOURCES, NAME_SOURCES

ROOT = Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "src" / "database" / "generated"
DATA = ROOT / "data"


def generate(data):
    """The generated files, name -> content."""
    files = {}
    published_data.verify(data)
    table = emoji_table.load(data)
    pool = string_pool.StringPool()
    files.update(emoji_table.emit(table, pool))
    code_point_trie = trie.build(table.records)
    files.update(trie.emit(code_point_trie))
    files.update(emoji_starts.emit(emoji_starts.build(code_point_trie)))
    characters = ucd.load_cached(data)
    names = name_tables.build(table, data, characters)
    files.update(name_tables.emit(names, pool))
    files.update(candidate_bound.emit(candidate_bound.build(names, characters)))
    files.update(variation_flags.emit(variation_flags.build(table, data)))
    files.update(string_pool.emit(pool, EMOJI_SOURCES + NAME_SOURCES))
    ucd.check_nfkc(data, characters)
    files.update(unicode_tables.emit(characters))
    files.update(unicode_tables.emit_codes())
    return files


def compare(files, directory):
    """Names of the files that differ from, are missing from, or are extra in directory."""
    present = {p.name for p in directory.iterdir() if p.is_file()} if directory.is_dir() else set()
    differing = [
        n
        for n, text in sorted(files.items())
        if n not in present or (directory / n).read_text(encoding="utf-8") != text
    ]
    extra = sorted(present - set(files))
    return differing, extra


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="python -m generator", description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter
    )
    parser.add_argument("--data", type=Path, default=DATA, help="folder of the published data (default: data/)")
    parser.add_argument("--out", type=Path, default=OUTPUT, help="folder of the generated sources")
    parser.add_argument("--check", action="store_true", help="fail if the committed tables differ")
    args = parser.parse_args(argv)
    try:
        files = generate(args.data)
    except GenerationError as e:
        print(f"generator: {e}", file=sys.stderr)
        return 1
    if args.check:
        differing, extra = compare(files, args.out)
        for name in differing:
            print(f"generator: {args.out / name} differs from what the data gives", file=sys.stderr)
        for name in extra:
            print(f"generator: {args.out / name} is not generated", file=sys.stderr)
        if differing or extra:
            return 1
        print(f"generator: {len(files)} generated files match the data")
        return 0
    args.out.mkdir(parents=True, exist_ok=True)
    for name, text in files.items():
        (args.out / name).write_text(text, encoding="utf-8", newline="\n")
    for name in compare(files, args.out)[1]:
        (args.out / name).unlink()
    print(f"generator: wrote {len(files)} files to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

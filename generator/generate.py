"""Write the database tables of the module from the published data.

    python generator/generate.py --data ../shared/data            # write src/database/generated
    python generator/generate.py --data ../shared/data --check    # compare, change nothing

Every step checks the facts its tables must satisfy and stops, naming the
broken fact, when one does not hold. The output is deterministic byte for byte.
"""

import argparse
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import candidate_bound  # noqa: E402
import cpp_writer  # noqa: E402
import emoji_starts  # noqa: E402
import emoji_table  # noqa: E402
import name_tables  # noqa: E402
import trie  # noqa: E402
import ucd  # noqa: E402
import unicode_tables  # noqa: E402
import variation_flags  # noqa: E402
from checks import GenerationError  # noqa: E402
from string_pool import StringPool  # noqa: E402

OUTPUT = Path(__file__).resolve().parent.parent / "src" / "database" / "generated"

EMOJI_TEST = "unicode/emoji-17.0/emoji-test.txt"


def generate(data):
    """The generated files, name -> content."""
    files = {}
    table = emoji_table.load(data / EMOJI_TEST)
    pool = StringPool()
    emoji_sources = [f"{EMOJI_TEST} (Unicode emoji 17.0)"]
    files.update(emoji_table.emit(table, pool, emoji_sources))
    code_point_trie = trie.build(table.records)
    files.update(trie.emit(code_point_trie, emoji_sources))
    files.update(emoji_starts.emit(emoji_starts.build(code_point_trie), emoji_sources))
    characters = ucd.load_cached(data)
    names = name_tables.build(table, data, characters)
    files.update(name_tables.emit(names, pool, emoji_sources + name_tables.SOURCES))
    files.update(candidate_bound.emit(candidate_bound.build(names, characters),
                                      emoji_sources + name_tables.SOURCES + ucd.SOURCES))
    files.update(variation_flags.emit(variation_flags.build(table, data), emoji_sources + variation_flags.SOURCES))
    files.update(emit_pool(pool, emoji_sources + name_tables.SOURCES))
    ucd.check_nfkc(data, characters)
    files.update(unicode_tables.emit(characters, ucd.SOURCES))
    return files


def emit_pool(pool, sources):
    header = cpp_writer.source_comment(sources) + f"""
#pragma once

#include <cstdint>

namespace scan::db::generated {{

inline constexpr std::uint32_t kStringPoolSize = {pool.size};

// Every emoji text and every name, UTF-8; one byte more for the final NUL.
extern const char kStringPool[kStringPoolSize + 1];

}}  // namespace scan::db::generated
"""
    body = cpp_writer.source_comment(sources) + f"""
#include "database/generated/string_pool.hpp"

namespace scan::db::generated {{

const char kStringPool[kStringPoolSize + 1] =
{cpp_writer.string_literal(pool.data())};

}}  // namespace scan::db::generated
"""
    return {"string_pool.hpp": header, "string_pool.cpp": body}


def compare(files, directory):
    """Names of the files that differ from, are missing from, or are extra in directory."""
    present = {p.name for p in directory.iterdir() if p.is_file()} if directory.is_dir() else set()
    differing = [n for n, text in sorted(files.items())
                 if n not in present or (directory / n).read_text(encoding="utf-8") != text]
    extra = sorted(present - set(files))
    return differing, extra


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--data", required=True, type=Path, help="folder of the published data")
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
